#include "recordings/NotesPipeline.h"

#include "cloud/AIService.h"
#include "dictation/Vocabulary.h"
#include "kit/Graphemes.h"
#include "kit/OffMainThread.h"
#include "kit/OutsideText.h"
#include "meetings/api/MeetingTitles.h"
#include "platform/MediaFiles.h"
#include "platform/RegularFile.h"
#include "recordings/api/MeetingNotesExport.h"
#include "recordings/FileTranscriber.h"
#include "recordings/RecordingThumbnails.h"
#include "speech/DescribedError.h"
#include "store/DiagnosticLog.h"
#include "store/Store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

namespace vimsel {

namespace {

const QString transcribing = QStringLiteral("Transcribing\u2026");
const QString writingNotes = QStringLiteral("Writing notes\u2026");

struct Copy {
    bool done = false;
    QString error;
};

// Plain functions, so that no lambda is built inside the caller's co_await
// (g++ 12 may destroy temporaries of a co_await expression twice).
QCoro::Task<Copy> copyFile(platform::MediaFiles& media, QString from, QString to)
{
    return offMainThread<Copy>(media.workers(), [from, to] {
        Copy result;
        // Copied from the file checked, never from a FIFO or a device.
        const std::optional<platform::RegularFile> source = platform::RegularFile::open(from);
        if (!source) {
            result.error = QStringLiteral("It is not a regular file.");
            return result;
        }
        QFile file(source->procPath());
        result.done = file.copy(to);
        result.error = file.errorString();
        return result;
    });
}

QCoro::Task<std::optional<double>> mediaDuration(platform::MediaFiles& media, QString path)
{
    return offMainThread<std::optional<double>>(media.workers(), [&media, path] { return media.duration(path); });
}

} // namespace

NotesPipeline::NotesPipeline(Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
{
}

QList<Chapter> NotesPipeline::keptChapters(const QList<Chapter>& chapters)
{
    return chapters.mid(0, maxChapters);
}

bool NotesPipeline::takesAITitle(const QString& title)
{
    return title.startsWith(QStringLiteral("Recording ")) || MeetingTitles::isDefaultMeetingTitle(title);
}

void NotesPipeline::setStatus(const QUuid& id, const std::optional<QString>& status)
{
    m_services.store.changeRecording(id, [&status](Recording& stored) { stored.status = status; });
}

QCoro::Task<> NotesPipeline::transcribe(Recording recording, bool force)
{
    QPointer<NotesPipeline> self(this);
    Store& store = m_services.store;
    const bool wanted = (recording.kind == Recording::Kind::screen || force) && !recording.segments
        && !recording.meetingID;
    if (wanted) {
        setStatus(recording.id, transcribing);
        const std::optional<ConfinedPath> file = recording.file(m_services.preferences);
        const QString localeID = store.settings().localeID;
        std::optional<QList<TranscriptSegment>> segments;
        QString failure = QStringLiteral("the recording reaches no file of the library");
        try {
            if (file) {
                QCoro::Task<QList<TranscriptSegment>> transcribing
                    = m_services.transcriber.transcribeOnDevice(file->path(), localeID);
                segments = co_await std::move(transcribing);
            }
        } catch (const std::exception& error) {
            failure = errorDescription(error);
        }
        if (!self)
            co_return;
        if (segments) {
            const QList<VocabEntry> vocabulary = store.settings().vocabulary;
            for (TranscriptSegment& segment : *segments)
                segment.text = applyVocabulary(segment.text, vocabulary);
            store.changeRecording(recording.id, [&segments](Recording& stored) { stored.segments = segments; });
        } else {
            diagnosticLog(QStringLiteral("transcription failed: ") + failure);
        }
        setStatus(recording.id, std::nullopt);
    }
    if (store.settings().autoSummarize && m_services.canUseAI && m_services.canUseAI()) {
        QCoro::Task<> summarizing = summarizeRecording(recording.id, false);
        co_await std::move(summarizing);
    }
}

QCoro::Task<> NotesPipeline::summarizeRecording(QUuid recordingID, bool force)
{
    QPointer<NotesPipeline> self(this);
    Store& store = m_services.store;
    const std::optional<Recording> recording = store.recording(recordingID);
    if (!recording || m_inFlight.contains(recordingID) || (!force && recording->summary))
        co_return;
    m_inFlight.insert(recordingID);

    std::optional<Meeting> meeting;
    if (recording->meetingID)
        meeting = store.meeting(*recording->meetingID);
    const QString transcript = meeting
        ? meeting->transcriptText()
        : AIService::timestampedLines(recording->segments.value_or(QList<TranscriptSegment>()), QStringLiteral("You"));
    if (transcript.isEmpty()) {
        m_inFlight.remove(recordingID);
        co_return;
    }
    setStatus(recordingID, writingNotes);
    const QString kind =
        recording->kind == Recording::Kind::meeting ? QStringLiteral("meeting") : QStringLiteral("screen recording");
    QCoro::Task<AIResult<AIService::Notes>> asking = m_services.ai.summarizeRecording(transcript, kind);
    const AIResult<AIService::Notes> notes = co_await std::move(asking);
    if (!self)
        co_return;
    if (!notes) {
        diagnosticLog(QStringLiteral("summary failed: ") + notes.error().description());
    } else {
        store.changeRecording(recordingID, [&notes](Recording& stored) {
            stored.summary = notes->summary;
            stored.chapters = keptChapters(notes->chapters);
            if (notes->title && takesAITitle(stored.title))
                stored.title = *notes->title;
        });
        if (meeting) {
            store.changeMeeting(meeting->id, [&notes](Meeting& stored) {
                stored.summary = notes->summary;
                if (notes->title && MeetingTitles::isDefaultMeetingTitle(stored.title))
                    stored.title = *notes->title;
            });
        }
        m_services.notes.exportRecordingToObsidian(recordingID);
    }
    setStatus(recordingID, std::nullopt);
    m_inFlight.remove(recordingID);
}

QCoro::Task<std::optional<QString>> NotesPipeline::summarizeMeeting(QUuid meetingID)
{
    QPointer<NotesPipeline> self(this);
    Store& store = m_services.store;
    const std::optional<Meeting> meeting = store.meeting(meetingID);
    if (!meeting || meeting->segments.isEmpty() || m_inFlight.contains(meetingID))
        co_return std::nullopt;
    m_inFlight.insert(meetingID);
    QCoro::Task<AIResult<AIService::Notes>> asking =
        m_services.ai.summarizeRecording(meeting->transcriptText(), QStringLiteral("meeting"));
    const AIResult<AIService::Notes> notes = co_await std::move(asking);
    if (!self)
        co_return std::nullopt;
    m_inFlight.remove(meetingID);
    if (!notes)
        co_return notes.error().description();
    store.changeMeeting(meetingID, [&notes](Meeting& stored) {
        stored.summary = notes->summary;
        stored.chapters = keptChapters(notes->chapters);
        if (notes->title && MeetingTitles::isDefaultMeetingTitle(stored.title))
            stored.title = *notes->title;
    });
    m_services.notes.exportMeetingToObsidian(meetingID);
    co_return std::nullopt;
}

QCoro::Task<RecordingPipeline::Import> NotesPipeline::importVideo(QString path, Recording::Kind kind)
{
    QPointer<NotesPipeline> self(this);
    const QFileInfo source(path);
    QDateTime date = source.birthTime();
    if (!date.isValid())
        date = QDateTime::currentDateTimeUtc();
    QString name = source.fileName();
    const QString folder = Recording::folderUrl(m_services.preferences);
    // A name the library cannot keep (a line break, bidi controls, too
    // long) is copied under one it can.
    const bool keepable = !ConfinedPath::nameFault(name);
    if (!keepable)
        name = Graphemes::leftBytes(OutsideText::withoutControls(source.completeBaseName()), 200) + QLatin1Char('.')
            + Graphemes::leftBytes(OutsideText::withoutControls(source.suffix()), 16);
    if (ConfinedPath::nameFault(name))
        name = QStringLiteral("Imported video.mp4");
    if (!keepable || QDir::cleanPath(source.absolutePath()) != QDir::cleanPath(folder)) {
        if (QFileInfo::exists(QDir(folder).filePath(name)))
            name = QUuid::createUuid().toString(QUuid::WithoutBraces).left(6) + QLatin1Char(' ') + name;
        QCoro::Task<Copy> copying = copyFile(m_services.media, path, QDir(folder).filePath(name));
        const Copy copied = co_await std::move(copying);
        if (!copied.done)
            co_return Import{std::nullopt, copied.error};
    }
    platform::MediaFiles& media = m_services.media;
    const QString placed = QDir(folder).filePath(name);
    QCoro::Task<std::optional<double>> measuring = mediaDuration(media, placed);
    const std::optional<double> duration = co_await std::move(measuring);

    Recording recording;
    recording.id = QUuid::createUuid();
    recording.kind = kind;
    recording.title = source.completeBaseName();
    recording.date = date;
    recording.duration = duration.value_or(0);
    recording.fileName = name;
    QCoro::Task<> picturing = RecordingThumbnails::make(recording, media, m_services.preferences, m_services.store.directory());
    co_await std::move(picturing);
    if (!self)
        co_return Import{recording, {}};
    QList<Recording> recordings = m_services.store.recordings();
    recordings.prepend(recording);
    m_services.store.setRecordings(recordings);
    m_services.store.saveRecordings();
    transcribe(recording, true);
    co_return Import{recording, {}};
}

} // namespace vimsel
