/*
 * Holds the state behind a window that transcribes one file at a time, in the cloud or on this
 * computer, and lets the text be cleaned up, copied and saved. start() resets the state and
 * launches two coroutines: loadDetails() for the file's length and size, run() for the transcript.
 * A generation number ties them together: start() and cancel() raise it, and a coroutine that
 * resumes with an older number drops its result. Coroutines also hold a QPointer to the model and
 * test it before they touch members. Views learn of changes through changed() and textChanged().
 */
#include "recordings/FileTranscriptionModel.h"

#include "cloud/CloudService.h"
#include "dictation/Cleaner.h"
#include "kit/Graphemes.h"
#include "kit/OffMainThread.h"
#include "kit/OutsideText.h"
#include "meetings/api/MeetingTitles.h"
#include "platform/MediaFiles.h"
#include "platform/RegularFile.h"
#include "recordings/FileTranscriber.h"
#include "recordings/Subtitles.h"
#include "speech/CancellationError.h"
#include "store/DiagnosticLog.h"
#include "store/DictationEnums.h"
#include "store/SafeFileWriter.h"
#include "store/Store.h"

#include <QFileInfo>
#include <QMimeDatabase>
#include <QPointer>
#include <QRegularExpression>

#include <cmath>

namespace vimsel {

namespace {

const QString transcribingText = QStringLiteral("Transcribing\u2026");

// `size` stays -1 until the file is opened. A file over the limit comes back with its size and no
// bytes, and without an error, so callers have to compare the size themselves.
struct Prepared {
    QByteArray bytes;
    qint64 size = -1;
    QString error;
};

// At most `limit` bytes of the prepared audio; the size on disk first, so an
// oversized file is refused without reading it.
Prepared readPrepared(const QString& path, qint64 limit)
{
    Prepared prepared;
    const std::optional<platform::RegularFile> file = platform::RegularFile::open(path);
    if (!file) {
        prepared.error = QStringLiteral("it is not a regular file");
        return prepared;
    }
    prepared.size = file->size();
    if (prepared.size > limit)
        return prepared;
    // One byte more than allowed is asked for, to notice a file that grew after its size was
    // taken. With a limit of 10, a file listed as 8 bytes that now yields 11 ends with size 11 and
    // its bytes dropped, so it is refused like any other oversized file.
    prepared.bytes = file->read(limit + 1);
    prepared.size = std::max<qint64>(prepared.size, prepared.bytes.size());
    if (prepared.bytes.size() > limit)
        prepared.bytes.clear();
    return prepared;
}

QCoro::Task<Prepared> readPreparedOffMainThread(platform::MediaFiles& media, QString path, qint64 limit)
{
    return offMainThread<Prepared>(media.workers(), [path, limit] { return readPrepared(path, limit); });
}

QCoro::Task<std::optional<double>> readDuration(platform::MediaFiles& media, QString path)
{
    return offMainThread<std::optional<double>>(media.workers(), [&media, path] { return media.duration(path); });
}

// The upload's own name and type: "audio.m4a", "audio/mp4" for an export.
AudioUpload uploadFor(const QString& path)
{
    // The user's file name is not sent, only its suffix, and that only when it is short and plain:
    // "Talk.M4A" is sent as "audio.m4a", a file without a suffix as "audio.bin".
    static const QRegularExpression plainSuffix(QStringLiteral("^[a-z0-9]{1,8}$"));
    const QString suffix = QFileInfo(path).suffix().toLower();
    // The type is judged by the extension alone, without opening the file. Anything that is
    // neither audio nor video is sent as plain bytes.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    AudioUpload upload;
    upload.name = QStringLiteral("audio.") + (plainSuffix.match(suffix).hasMatch() ? suffix : QStringLiteral("bin"));
    upload.type = type.name().startsWith(QLatin1String("audio/")) || type.name().startsWith(QLatin1String("video/"))
        ? type.name()
        : QStringLiteral("application/octet-stream");
    return upload;
}

void throwIfCancelled(const CancelToken& cancel)
{
    if (cancel.isCancelled())
        throw CancellationError();
}

// The file a path the user chose reaches, through a link when it is one.
QString reachedFile(const QString& path)
{
    const QFileInfo info(path);
    // A link whose target is missing has an empty canonical path; the picked path is then kept,
    // and opening it fails later with a message.
    const QString target = info.isSymLink() ? info.canonicalFilePath() : QString();
    return target.isEmpty() ? path : target;
}

} // namespace

FileTranscriptionModel::FileTranscriptionModel(Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
{
}

// Cancelling lets a run that is still working stop early. Its coroutine may resume after this and
// finds its QPointer null.
FileTranscriptionModel::~FileTranscriptionModel()
{
    if (m_work)
        m_work->cancel();
}

QString FileTranscriptionModel::detailsLine(double duration, qint64 size, const QString& kind)
{
    // Unknown values are left out instead of shown as zero: no length and 500 bytes of audio give
    // "1 kB · audio". Sizes below 1,000,000 are whole kilobytes rounded down, at least 1, so
    // 999,999 bytes show as 999 kB.
    QStringList parts;
    if (std::isfinite(duration) && duration > 0)
        parts.append(MeetingTitles::durationText(duration));
    if (size > 0)
        parts.append(size < 1'000'000 ? QString::number(std::max<qint64>(size / 1000, 1)) + QStringLiteral(" kB")
                                      : MeetingTitles::videoSizeText(size));
    parts.append(kind);
    return parts.join(QStringLiteral(" \u00B7 "));
}

QString FileTranscriptionModel::kindOf(const QString& path)
{
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    // An unknown type counts as audio.
    return type.name().startsWith(QLatin1String("video/")) ? QStringLiteral("video") : QStringLiteral("audio");
}

QString FileTranscriptionModel::exportBaseName(const QString& fileName)
{
    // Only the last suffix goes: "talk.v2.mp4" gives "talk.v2" and "notes" stays as it is. A name
    // such as ".mp3" has nothing before its dot and becomes "transcript".
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    const QString base = dot > 0 ? fileName.left(dot) : (dot == 0 ? QString() : fileName);
    return base.isEmpty() ? QStringLiteral("transcript") : base;
}

void FileTranscriptionModel::setText(const QString& text)
{
    // An unchanged text sends no signal, so setting the same text twice does not disturb a view.
    if (text == m_text)
        return;
    m_text = text;
    Q_EMIT textChanged();
}

bool FileTranscriptionModel::cloudReady() const
{
    const std::optional<QString> token = m_services.cloud.storedToken();
    return token && !token->isEmpty();
}

void FileTranscriptionModel::setEngineChoice(bool cloud)
{
    // Without a stored token the choice falls back to this computer. The signal is sent even then,
    // so that a view can show the value that really holds.
    m_useCloud = cloud && cloudReady();
    Q_EMIT changed();
}

QString FileTranscriptionModel::dropText() const
{
    return m_droppingName ? QStringLiteral("Drop to transcribe ") + OutsideText::isolated(*m_droppingName)
                          : QStringLiteral("Drop to transcribe it");
}

QString FileTranscriptionModel::tooBigText() const
{
    return m_tooBig ? FileTranscriber::Failure::tooLarge(*m_tooBig).description() : QString();
}

QString FileTranscriptionModel::cleanedText() const
{
    return m_cleanedWith ? QStringLiteral("Cleaned up with ") + *m_cleanedWith + QStringLiteral(".") : QString();
}

// The order of the tests is the rule here. Work in progress hides everything else; a cleaned text
// still has its done flag set, so "cleaned" must come before "done"; and a finished run has a
// status as well, so a status means a warning only when nothing earlier applies.
QString FileTranscriptionModel::face() const
{
    if (m_busy)
        return QStringLiteral("busy");
    if (m_tooBig)
        return QStringLiteral("tooBig");
    if (m_cleanedWith)
        return QStringLiteral("cleaned");
    if (m_done)
        return QStringLiteral("done");
    if (!m_status.isEmpty())
        return QStringLiteral("warning");
    return {};
}

void FileTranscriptionModel::start(const QString& picked)
{
    // Raised before the old run is cancelled, so whatever that run still delivers is already out
    // of date.
    const int generation = ++m_generation;
    // What the window showed before, for a file that turns out unreadable.
    const QString earlierText = m_text;
    const QList<TranscriptSegment> earlierSegments = m_segments;
    m_fileName = OutsideText::withoutControls(QFileInfo(picked).fileName());
    m_fileInfo.clear();
    // The path as picked is kept, not the one it reaches, so a retry follows a link afresh.
    m_lastFile = picked;
    const QString path = reachedFile(picked);
    m_busy = true;
    m_done = false;
    m_tooBig.reset();
    m_cleanedWith.reset();
    m_beforeCleanup.reset();
    m_segments.clear();
    m_status.clear();
    setText(QString());

    const Settings settings = m_services.store.settings();
    // Read once and carried in the job, so switching the engine during the run does not affect it
    // or its closing message.
    const bool cloud = engineChoice();
    m_started.start();
    if (m_work)
        m_work->cancel();
    // A fresh token for this run; the previous one has been cancelled and cannot be used again.
    CancelToken cancel;
    m_work = cancel;
    Q_EMIT changed();

    QStringList terms;
    for (const VocabEntry& entry : settings.vocabulary)
        terms.append(entry.term);
    // Both coroutines run side by side from here. Neither may assume that the other has finished.
    loadDetails(path, picked, generation);
    // The job carries copies of the settings and of the earlier transcript, because the members
    // have just been cleared and may change again while the run waits.
    run({path, picked, generation, cloud, settings.localeID, settings.whisperLanguage, terms.join(QStringLiteral(", ")),
         earlierText, earlierSegments},
        cancel);
}

void FileTranscriptionModel::startIfIdle(const QString& path)
{
    // Used for drops, which must not replace a file that is still being worked on.
    if (!m_busy)
        start(path);
}

QCoro::Task<> FileTranscriptionModel::loadDetails(QString path, QString picked, int generation)
{
    QPointer<FileTranscriptionModel> self(this);
    const QString kind = kindOf(picked);
    QCoro::Task<std::optional<double>> reading = readDuration(m_services.media, path);
    const std::optional<double> read = co_await std::move(reading);
    if (!self || m_generation != generation)
        co_return;
    // An unreadable, infinite or negative length becomes 0, which both texts below treat as
    // unknown.
    const double duration = read && std::isfinite(*read) && *read > 0 ? *read : 0;
    const QFileInfo info(path);
    m_fileInfo = detailsLine(duration, info.exists() ? info.size() : 0, kind);
    // A run that already ended keeps its outcome.
    if (m_busy)
        m_status = duration > 0 ? transcribingText + QStringLiteral(" ") + MeetingTitles::durationText(duration)
                + QStringLiteral(" of ") + kind
                                : transcribingText;
    Q_EMIT changed();
}

QCoro::Task<> FileTranscriptionModel::run(Run job, CancelToken cancel)
{
    QPointer<FileTranscriptionModel> self(this);
    std::optional<QString> heard;
    std::optional<QList<TranscriptSegment>> segments;
    std::optional<qint64> tooBig;
    QString failure;
    try {
        // One of `heard` and `segments` gets a value on success. Cloud text has no times, so it
        // comes as a single string.
        if (job.cloud) {
            QCoro::Task<QString> uploading =
                transcribeInCloud(job.path, job.picked, job.language, job.prompt, cancel);
            heard = co_await std::move(uploading);
        } else {
            QCoro::Task<QList<TranscriptSegment>> transcribing =
                m_services.transcriber.transcribeOnDevice(job.path, job.localeID, cancel, job.picked);
            segments = co_await std::move(transcribing);
        }
    } catch (const CancellationError&) {
        // Nothing is reported: cancel() or start() has already put the model into its next state,
        // and after the destructor there is no model left to change.
        co_return;
    } catch (const FileTranscriber::Failure& refused) {
        tooBig = refused.bytes();
    } catch (const std::exception& error) {
        failure = errorDescription(error);
    }
    // Tests the pointer first, since the generation is a member. Past this line the run is the
    // current one and may write its outcome.
    if (!self || m_generation != job.generation)
        co_return;
    m_work.reset();
    m_busy = false;
    if (heard || segments) {
        QStringList pieces;
        if (segments) {
            m_segments = *segments;
            for (const TranscriptSegment& segment : std::as_const(m_segments))
                pieces.append(segment.text);
        }
        // Rounded to the nearest second: 2,400 ms shows as 2 and 2,500 ms as 3.
        const QString seconds = QString::number(std::llround(m_started.elapsed() / 1000.0));
        m_status = job.cloud ? QStringLiteral("Done in ") + seconds + QStringLiteral(" s, with Vimsel Cloud.")
                             : QStringLiteral("Done in ") + seconds
                + QStringLiteral(" s, on this computer. Nothing left your computer.");
        m_done = true;
        // Cloud text is used as it came, while segment texts are joined with spaces. After a cloud
        // run the segment list stays empty, as start() left it.
        setText(heard ? *heard : pieces.join(QLatin1Char(' ')));
    } else if (tooBig) {
        // Kept apart from other failures because face() has a state of its own for it. The text
        // stays empty here; the earlier transcript is not put back.
        m_tooBig = tooBig;
        m_status.clear();
    } else {
        // An unreadable file leaves the earlier transcript in place.
        m_status = failure;
        m_segments = job.earlierSegments;
        setText(job.earlierText);
    }
    Q_EMIT changed();
}

QCoro::Task<QString> FileTranscriptionModel::transcribeInCloud(QString path, QString picked, QString language,
                                                               QString prompt, CancelToken cancel)
{
    QCoro::Task<FileTranscriber::AudioFile> preparing = m_services.transcriber.audioFile(path, cancel, picked);
    // Held to the end of the run: an exported file goes with its folder.
    const FileTranscriber::AudioFile audio = co_await std::move(preparing);
    throwIfCancelled(cancel);
    QCoro::Task<Prepared> reading = readPreparedOffMainThread(m_services.media, audio.path, FileTranscriber::Failure::largestUpload);
    const Prepared prepared = co_await std::move(reading);
    // Tested before the size, which is still -1 when the file could not be opened and would pass
    // the limit.
    if (!prepared.error.isEmpty())
        throw DescribedError(QStringLiteral("The sound of \u201c") + FileTranscriber::shownName(picked)
                             + QStringLiteral("\u201d could not be read: ") + prepared.error);
    if (prepared.size > FileTranscriber::Failure::largestUpload)
        throw FileTranscriber::Failure::tooLarge(prepared.size);
    // The last point at which a cancelled run ends before any sound is sent.
    throwIfCancelled(cancel);
    QCoro::Task<CloudResult<QString>> sending =
        m_services.cloud.transcribe(prepared.bytes, language, prompt, uploadFor(audio.path));
    CloudResult<QString> result = co_await std::move(sending);
    // The service's error is turned into an exception, so that run() shows it like any other
    // failure.
    if (!result)
        throw DescribedError(result.error().description());
    co_return std::move(*result);
}

void FileTranscriptionModel::cancel()
{
    // The number also stops a cleanup, which has no token: its answer arrives with an old
    // generation and is ignored, and the text stays as it was.
    ++m_generation;
    if (m_work)
        m_work->cancel();
    m_work.reset();
    m_busy = false;
    m_done = false;
    m_status = QStringLiteral("Cancelled. Nothing was kept.");
    Q_EMIT changed();
}

void FileTranscriptionModel::chooseFile()
{
    if (!hookFilled(bool(m_services.choosers.openMedia), "recordings: file transcription model", "open media"))
        return;
    if (const std::optional<QString> path = m_services.choosers.openMedia())
        start(*path);
}

void FileTranscriptionModel::retryOnThisComputer()
{
    // Must be set before start(), which reads the engine choice. A file refused for its size can
    // then be transcribed again without the upload limit.
    m_useCloud = false;
    Q_EMIT changed();
    if (m_lastFile)
        start(*m_lastFile);
}

void FileTranscriptionModel::copyTranscript()
{
    if (hookFilled(bool(m_services.choosers.copy), "recordings: file transcription model", "copy"))
        m_services.choosers.copy(m_text);
}

void FileTranscriptionModel::saveText()
{
    save(m_text, QStringLiteral("Text (*.txt)"), exportBaseName(m_fileName) + QStringLiteral(".txt"));
}

void FileTranscriptionModel::saveSubtitles()
{
    // Built from the timed segments and not from the shown text, so a cleanup does not change the
    // subtitles.
    save(Subtitles::srtDocument(m_segments), QStringLiteral("SubRip subtitles (*.srt)"),
         exportBaseName(m_fileName) + QStringLiteral(".srt"));
}

void FileTranscriptionModel::save(const QString& content, const QString& filter, const QString& name)
{
    if (!hookFilled(bool(m_services.choosers.saveAs), "recordings: file transcription model", "save as"))
        return;
    const std::optional<QString> path = m_services.choosers.saveAs(name, filter);
    // No path means the dialog was closed without a choice, so the model stays as it is.
    if (!path)
        return;
    QString error;
    if (SafeFileWriter::write(*path, content.toUtf8(), 0644, &error))
        return;
    m_status = QStringLiteral("Couldn't save ") + FileTranscriber::shownName(*path) + QStringLiteral(": ") + error;
    // Both flags are cleared because face() looks at them before the status; with either still
    // set, the message would not appear as a warning.
    m_done = false;
    m_cleanedWith.reset();
    Q_EMIT changed();
}

void FileTranscriptionModel::cleanUp()
{
    // The cleaner is fetched at each call and may be missing. Empty text and a model that is
    // already busy are turned away too, so two cleanups cannot overlap.
    Cleaner* cleaner = m_services.cleaner ? m_services.cleaner() : nullptr;
    if (!cleaner || m_text.isEmpty() || m_busy)
        return;
    const Settings settings = m_services.store.settings();
    CleanupContext context;
    context.style = settings.defaultStyle;
    context.appName = QStringLiteral("a document");
    context.vocabulary = settings.vocabulary;
    context.languageName = QStringLiteral("the same language as the text");
    m_busy = true;
    m_status = QStringLiteral("Cleaning up\u2026");
    Q_EMIT changed();
    // The generation is passed on without being raised: the cleanup belongs to the transcript on
    // show, and a later start() or cancel() makes it out of date.
    runCleanup(*cleaner, m_text, std::move(context), m_generation);
}

QCoro::Task<> FileTranscriptionModel::runCleanup(Cleaner& cleaner, QString text, CleanupContext context,
                                                 int generation)
{
    QPointer<FileTranscriptionModel> self(this);
    const CleanupEngineKind engine = m_services.store.settings().cleanupEngine;
    QCoro::Task<CleanupAnswer> cleaning = cleaner.clean(text, std::move(context), engine);
    const CleanupAnswer answer = co_await std::move(cleaning);
    if (!self || m_generation != generation)
        co_return;
    // Keeps the text that was sent to the cleaner, for undoCleanup().
    m_beforeCleanup = text;
    // Names the engine given in the answer, not the one that was asked for.
    m_cleanedWith = title(answer.engine);
    m_status.clear();
    m_busy = false;
    setText(answer.text);
    Q_EMIT changed();
}

void FileTranscriptionModel::undoCleanup()
{
    // Without a kept text the shown one is left alone. Clearing the cleaned mark brings face()
    // back to "done" as long as that flag is still set.
    if (m_beforeCleanup)
        setText(*m_beforeCleanup);
    m_beforeCleanup.reset();
    m_cleanedWith.reset();
    Q_EMIT changed();
}

void FileTranscriptionModel::dragEntered(const QList<QUrl>& urls)
{
    m_dropTargeted = true;
    m_droppingName.reset();
    // The first local file decides the name, as it does in dropped(): a web link followed by
    // "a.mp3" and "b.mp3" shows "a.mp3". Without a local file the general wording remains.
    for (const QUrl& url : urls) {
        if (!url.isLocalFile())
            continue;
        // Cut by visible characters, so a long name does not end in half of a combined one.
        const QString name = Graphemes::left(url.fileName(), 80);
        if (!name.isEmpty())
            m_droppingName = name;
        break;
    }
    Q_EMIT changed();
}

void FileTranscriptionModel::dragExited()
{
    m_dropTargeted = false;
    m_droppingName.reset();
    Q_EMIT changed();
}

bool FileTranscriptionModel::dropped(const QList<QUrl>& urls)
{
    // Ends the drag display first, whether or not the drop holds a usable file.
    dragExited();
    for (const QUrl& url : urls) {
        if (url.isLocalFile()) {
            // The drop counts as accepted even when a busy model ignores the file. Further files
            // in the same drop are not looked at.
            startIfIdle(url.toLocalFile());
            return true;
        }
    }
    return false;
}

} // namespace vimsel
