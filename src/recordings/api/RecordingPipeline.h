#pragma once

#include "store/Meeting.h"
#include "store/Recording.h"

#include <QCoroTask>

#include <variant>

namespace vimsel {

// Transcription, notes and export of recordings.
class RecordingPipeline {
public:
    // The new recording, or why the file could not be added (a sentence
    // for the user).
    using ImportResult = std::variant<Recording, QString>;

    virtual ~RecordingPipeline() = default;
    virtual QCoro::Task<> transcribe(Recording recording) = 0;
    // Without `force`, a recording that has notes keeps them.
    virtual QCoro::Task<> summarizeRecording(Recording recording, bool force) = 0;
    virtual QCoro::Task<> summarizeMeeting(Meeting meeting) = 0;
    // Adds the video file at `path` as a new recording of `kind`
    // ("meeting" or "screen").
    virtual QCoro::Task<ImportResult> importVideo(QString path, QString kind) = 0;
};

} // namespace vimsel
