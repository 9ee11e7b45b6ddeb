#pragma once

#include "store/Meeting.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>

namespace vimsel {

// What the meeting video shows.
class MeetingVideoDirector {
public:
    enum class Source { none, waitingForWindow, meetingWindow, sharedScreen };

    virtual ~MeetingVideoDirector() = default;
    // A short status of the video, such as the window it waits for.
    virtual std::optional<QString> videoNote() const { return std::nullopt; }
    virtual Source source() const { return Source::none; }
    // Called after `videoNote` or `source` changed.
    std::function<void()> onStatusChanged;
    // The extension's report that someone presents.
    std::optional<bool> extensionPresenting;
    virtual QCoro::Task<> stopVideo() = 0;
};

} // namespace vimsel
