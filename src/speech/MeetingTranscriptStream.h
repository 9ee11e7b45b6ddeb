#pragma once

#include "store/MeetingSegment.h"

#include <QCoroTask>
#include <QList>

namespace vimsel {

class AudioBuffer;

// The transcript of one side of a meeting (the microphone's "You", the
// call's "Others"), fed with that side's audio as it is captured.
class MeetingTranscriptStream {
public:
    virtual ~MeetingTranscriptStream() = default;

    // While muted the side's audio counts as silence.
    virtual bool muted() const = 0;
    virtual void setMuted(bool muted) = 0;
    // One buffer of the side's audio; from the capture thread, never waits.
    virtual void append(const AudioBuffer& buffer) = 0;
    // Every segment of the side, ordered by start time.
    virtual QCoro::Task<QList<MeetingSegment>> finish() = 0;
    // Seconds of audio left out because recognition fell too far behind.
    virtual double lostSeconds() const { return 0; }
};

} // namespace vimsel
