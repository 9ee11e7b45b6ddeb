#pragma once

#include "store/Meeting.h"

#include <QJsonObject>
#include <QUuid>

#include <functional>
#include <optional>

namespace vimsel {

struct Recording;

// Recordings a browser tab makes of its own call.
class TabRecordingReceiver {
public:
    virtual ~TabRecordingReceiver() = default;
    std::function<std::optional<QUuid>()> currentMeetingID = [] { return std::nullopt; };
    std::function<void(const std::optional<QString>& title)> onStart;
    std::function<void(const Recording& recording)> onFinished;
    // One "start", "chunk" or "finish" message; gives the JSON reply.
    virtual QJsonObject handle(const QJsonObject& message) = 0;
};

} // namespace vimsel
