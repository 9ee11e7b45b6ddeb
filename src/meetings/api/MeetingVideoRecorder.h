#pragma once

#include "store/Meeting.h"

#include <QObject>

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

Q_SIGNALS:
    void stateChanged();
};

} // namespace vimsel
