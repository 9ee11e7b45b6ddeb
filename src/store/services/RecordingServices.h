#pragma once

#include "store/Meeting.h"
#include "store/Recording.h"

#include <QCoroTask>
#include <QList>

namespace vimsel {

// Transcription, notes and export of recordings.
class RecordingPipeline {
public:
    virtual ~RecordingPipeline() = default;
    virtual QCoro::Task<> transcribe(Recording recording) = 0;
    virtual QCoro::Task<> summarizeRecording(Recording recording) = 0;
    virtual QCoro::Task<> summarizeMeeting(Meeting meeting) = 0;
};

// Rebuilds unfinished recording folders into stored recordings.
class RecordingRecovery {
public:
    virtual ~RecordingRecovery() = default;
    virtual QCoro::Task<QList<Recording>> recoverAll() = 0;
};

// The meeting's note in the notes vault, when that export is on.
class MeetingNotesExport {
public:
    virtual ~MeetingNotesExport() = default;
    virtual void exportMeeting(const Meeting& meeting) = 0;
};

} // namespace vimsel
