#pragma once

#include "store/Recording.h"

#include <QCoroTask>
#include <QString>
#include <QUuid>

#include <optional>

namespace vimsel {

// Transcription, notes and export of recordings and meetings. Main thread;
// every record is looked up again by its id when it is written.
class RecordingPipeline {
public:
    // The recording a video import added, or why the file could not be copied.
    struct Import {
        std::optional<Recording> recording;
        QString error;
    };

    virtual ~RecordingPipeline() = default;
    // Transcribes a screen recording without a transcript (any kind with
    // `force`, never one of a meeting), then writes notes when the settings
    // ask for them. Never fails; failures are logged.
    virtual QCoro::Task<> transcribe(Recording recording, bool force) = 0;
    // Writes notes for one recording (again with `force`). Never fails.
    virtual QCoro::Task<> summarizeRecording(QUuid recordingID, bool force) = 0;
    // Writes notes for a meeting no recording carries; the AI's failure
    // sentence, or none.
    virtual QCoro::Task<std::optional<QString>> summarizeMeeting(QUuid meetingID) = 0;
    // Adds a video file to the library (copied into the recordings folder)
    // and starts its transcription.
    virtual QCoro::Task<Import> importVideo(QString path, Recording::Kind kind) = 0;
};

} // namespace vimsel
