#pragma once

#include "store/Meeting.h"
#include "store/Recording.h"

#include <QCoroTask>

namespace vimsel {

// Transcription, notes and export of recordings.
class RecordingPipeline {
public:
    virtual ~RecordingPipeline() = default;
    virtual QCoro::Task<> transcribe(Recording recording) = 0;
    virtual QCoro::Task<> summarizeRecording(Recording recording) = 0;
    virtual QCoro::Task<> summarizeMeeting(Meeting meeting) = 0;
};

} // namespace vimsel
