#pragma once

#include "store/Meeting.h"

#include <QByteArray>
#include <QCoroTask>
#include <QJsonObject>
#include <QString>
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
    // One "start", "chunk" or "finish" message: the operation, the
    // recording's id (none for "start"), the raw body and the body as a
    // JSON object (empty when it is not one); gives the JSON reply, for a
    // finish once the recording is in the stored library.
    virtual QCoro::Task<QJsonObject> handle(QString op, std::optional<QString> id, QByteArray body,
                                            QJsonObject fields) = 0;
};

} // namespace vimsel
