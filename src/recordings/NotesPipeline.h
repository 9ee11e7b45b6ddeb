#pragma once

#include "recordings/api/RecordingPipeline.h"

#include <QObject>
#include <QSet>

#include <functional>

namespace vimsel {

class AIService;
class FileTranscriber;
class MeetingNotesExport;
class Preferences;
class Store;
struct Chapter;

namespace platform {
class MediaFiles;
}

// The recording pipeline: transcripts on this computer, notes from the AI
// service, then the notes-vault export. A recording's `status` tells what
// is being done with it ("Transcribing…", "Writing notes…"); at most one
// notes run per recording or meeting at a time.
class NotesPipeline final : public QObject, public RecordingPipeline {
    Q_OBJECT

public:
    static constexpr qsizetype maxChapters = 40;

    struct Services {
        Store& store;
        const Preferences& preferences;
        AIService& ai;
        FileTranscriber& transcriber;
        platform::MediaFiles& media;
        MeetingNotesExport& notes;
        // Whether cloud AI can be used (signed in).
        std::function<bool()> canUseAI;
    };

    explicit NotesPipeline(Services services, QObject* parent = nullptr);

    QCoro::Task<> transcribe(Recording recording, bool force) override;
    QCoro::Task<> summarizeRecording(QUuid recordingID, bool force) override;
    QCoro::Task<std::optional<QString>> summarizeMeeting(QUuid meetingID) override;
    QCoro::Task<Import> importVideo(QString path, Recording::Kind kind) override;

    // The ids whose notes are being written now.
    const QSet<QUuid>& inFlight() const { return m_inFlight; }

    // The first 40 chapters.
    static QList<Chapter> keptChapters(const QList<Chapter>& chapters);
    // A recording's own title stays; "Recording …" and placeholders give way.
    static bool takesAITitle(const QString& title);

private:
    void setStatus(const QUuid& id, const std::optional<QString>& status);

    Services m_services;
    QSet<QUuid> m_inFlight;
};

} // namespace vimsel
