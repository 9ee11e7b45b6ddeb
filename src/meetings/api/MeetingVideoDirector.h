#pragma once

#include "store/Meeting.h"

#include <QCoroTask>
#include <QString>
#include <QUuid>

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
    // Gives up filming: a browser tab records itself.
    virtual QCoro::Task<> stopVideo() = 0;

    // What the meeting recorder drives; none of it films where meeting
    // video is not built.
    virtual void begin(const QUuid& meetingID, const std::optional<QString>& title, const std::optional<QString>& app)
    {
        (void)meetingID;
        (void)title;
        (void)app;
    }
    virtual bool isRecording() const { return false; }
    virtual void pause() {}
    virtual void resume() {}
    // Ends the video and stores it as the meeting's recording.
    virtual QCoro::Task<> stop() { co_return; }
};

} // namespace vimsel
