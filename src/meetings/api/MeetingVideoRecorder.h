#pragma once

#include "meetings/CaptureRequest.h"
#include "store/Meeting.h"
#include "store/Recording.h"

#include <QCoroTask>
#include <QObject>
#include <QRectF>

#include <optional>

namespace vimsel {

// The meeting-window video.
class MeetingVideoRecorder : public QObject {
    Q_OBJECT

public:
    enum class State { idle, recording, paused, finishing };

    using QObject::QObject;
    virtual State state() const = 0;
    // Whether a single window can be recorded here.
    virtual bool canRecordWindow() const { return false; }

    // What the director drives; where video cannot be recorded nothing
    // films and the state stays idle.
    // Writing is held back because the call is hidden; independent of state.
    virtual bool privacyPaused() const { return false; }
    // Ignored unless idle; failures are logged and leave the recorder idle.
    virtual void start(const CaptureRequest& request) { (void)request; }
    // Ends the capture and stores the movie; none when nothing was saved.
    virtual QCoro::Task<std::optional<Recording>> stop() { co_return std::nullopt; }
    // Ends the capture and deletes what it recorded.
    virtual QCoro::Task<> cancel() { co_return; }
    virtual QCoro::Task<> pause() { co_return; }
    virtual QCoro::Task<> resume() { co_return; }
    virtual QCoro::Task<> privacyPause() { co_return; }
    virtual void privacyResume() {}
    // Points the running capture at another source.
    virtual QCoro::Task<> switchSource(CaptureRequest::Source source, std::optional<QRectF> crop)
    {
        (void)source;
        (void)crop;
        co_return;
    }

Q_SIGNALS:
    void stateChanged();
    void privacyPausedChanged();
};

} // namespace vimsel
