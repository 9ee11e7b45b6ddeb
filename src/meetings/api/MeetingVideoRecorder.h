#pragma once

#include "store/Meeting.h"
#include "store/Recording.h"

#include <QCoroTask>
#include <QObject>
#include <QRectF>

#include <optional>
#include <variant>

namespace vimsel {

struct CaptureRequest;
struct CaptureDisplay;
struct CaptureWindow;

// The meeting-window video. The meeting video director is its only driver;
// where video is not built nothing here records.
class MeetingVideoRecorder : public QObject {
    Q_OBJECT

public:
    enum class State { idle, recording, paused, finishing };

    using QObject::QObject;
    virtual State state() const = 0;
    // Whether a single window can be recorded here.
    virtual bool canRecordWindow() const { return false; }
    // Writing is suspended while the call is hidden; independent of state().
    virtual bool privacyPaused() const { return false; }

    // Ignored unless idle; failures are logged and leave the recorder idle.
    virtual void start(const CaptureRequest& request);
    // Ends the capture and saves the movie.
    virtual QCoro::Task<std::optional<Recording>> stop();
    // Ends the capture and deletes everything recorded in it.
    virtual QCoro::Task<> cancel();
    virtual QCoro::Task<> pause();
    virtual QCoro::Task<> resume();
    virtual QCoro::Task<> privacyPause();
    virtual void privacyResume() {}
    // Points the running capture at another source (a CaptureRequest's),
    // in the same file.
    virtual QCoro::Task<> switchSource(const std::variant<CaptureDisplay, CaptureWindow>& source,
                                       const std::optional<QRectF>& crop);

Q_SIGNALS:
    void stateChanged();
};

} // namespace vimsel
