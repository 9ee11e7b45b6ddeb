/*
 * Turns an audio or video file into timed text with the on-device recogniser. audioFile() decides
 * whether the file can be read in place or needs its sound exported first, and
 * transcribeWithRecognizer() reads that sound in small buffers, feeds them to a segment stream and
 * sorts the lines that come out. The AudioFile passed between them owns the temporary folder, so
 * it has to live until the reading ends. Blocking media calls go to pool threads through small
 * helpers that return a result together with an error text. Cancellation is looked at between
 * waits and leaves as an exception.
 */
#include "recordings/FileTranscriber.h"

#include "kit/OffMainThread.h"
#include "kit/OutsideText.h"
#include "platform/MediaFiles.h"
#include "platform/SpeechRecognitionService.h"
#include "platform/SpeechRecognizer.h"
#include "speech/AudioBuffer.h"
#include "speech/CancellationError.h"
#include "speech/OnDeviceSpeech.h"
#include "speech/RecognizerSegmentStream.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUuid>

#include <algorithm>

namespace vimsel {

namespace {

// Used after a wait, because the token may have fired while the coroutine was suspended.
void throwIfCancelled(const CancelToken& cancel)
{
    if (cancel.isCancelled())
        throw CancellationError();
}

// A private folder for exported audio; on a RAM disk where the session has one.
std::shared_ptr<QTemporaryDir> privateFolder()
{
    QString base = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (base.isEmpty() || !QFileInfo(base).isDir())
        base = QDir::tempPath();
    auto folder = std::make_shared<QTemporaryDir>(QDir(base).filePath(QStringLiteral("vimsel-audio-XXXXXX")));
    // The last six letters of the template are replaced by QTemporaryDir to make the name unique.
    // A folder that could not be created is reported as null, which the caller must test.
    return folder->isValid() ? folder : nullptr;
}

// `error` matters only while `done` is false.
struct Export {
    bool done = false;
    QString error;
};

// A null reader means the file could not be opened, and `error` then says why.
struct Opened {
    std::shared_ptr<platform::MediaFiles::AudioReader> reader;
    QString error;
};

// Three outcomes: no value is a failed read, an empty array is the end of the sound, anything else
// is samples to feed on.
struct Read {
    std::optional<QByteArray> samples;
    QString error;
};

// Plain functions, so that no lambda is built inside the caller's co_await
// (g++ 12 may destroy temporaries of a co_await expression twice).
QCoro::Task<std::optional<platform::MediaFiles::Tracks>> readTracks(platform::MediaFiles& media, QString path)
{
    // The path is captured by value, as the lambda runs later on another thread. The media service
    // is captured by reference and must outlive the work.
    return offMainThread<std::optional<platform::MediaFiles::Tracks>>(media.workers(),
                                                                      [&media, path] { return media.tracks(path); });
}

// The caller keeps the destination's folder while it waits.
QCoro::Task<Export> exportAudio(platform::MediaFiles& media, QString path, QString destination,
                                std::shared_ptr<std::atomic<bool>> stop)
{
    // The stop flag is shared because the pool thread reads it while a cancel handler may set it;
    // shared ownership keeps it valid whichever side finishes last.
    return offMainThread<Export>(media.workers(), [&media, path, destination, stop] {
        Export result;
        result.done = media.exportAudio(path, destination, *stop, &result.error);
        return result;
    });
}

QCoro::Task<Opened> openAudio(platform::MediaFiles& media, QString path, int rate)
{
    return offMainThread<Opened>(media.workers(), [&media, path, rate] {
        Opened result;
        result.reader = media.openAudio(path, rate, &result.error);
        return result;
    });
}

QCoro::Task<Read> readAudio(platform::MediaFiles& media, std::shared_ptr<platform::MediaFiles::AudioReader> reader,
                            qsizetype frames)
{
    // The lambda shares ownership of the reader, so it stays open during the read even if the
    // waiting coroutine is gone.
    return offMainThread<Read>(media.workers(), [reader, frames] {
        Read result;
        result.samples = reader->read(frames, &result.error);
        return result;
    });
}

QCoro::Task<> endStream(std::shared_ptr<RecognizerSegmentStream> stream)
{
    // The stream is a by-value parameter, so this coroutine's own frame keeps it alive when the
    // caller starts it without waiting and then throws.
    QCoro::Task<> draining = stream->drain(true);
    co_await std::move(draining);
}

} // namespace

FileTranscriber::Failure::Failure(qint64 bytes, QString text)
    : DescribedError(std::move(text))
    , m_bytes(bytes)
{
}

FileTranscriber::Failure FileTranscriber::Failure::tooLarge(qint64 bytes)
{
    // Whole megabytes are rounded down but never shown below 26, as 25,000,000 bytes would
    // otherwise read as 25 MB against a limit of 25 MB. 25,999,999 gives 26 and 27,500,000 gives
    // 27.
    const qint64 megabytes = bytes > 25'999'999 ? bytes / 1'000'000 : 26;
    return Failure(bytes, QStringLiteral("This file is ") + QString::number(megabytes)
                              + QStringLiteral(" MB. Vimsel Cloud takes files up to 25 MB."));
}

FileTranscriber::FileTranscriber(Services services)
    : m_services(services)
{
}

QString FileTranscriber::shownName(const QString& path)
{
    return OutsideText::isolated(QFileInfo(path).fileName());
}

QString FileTranscriber::notMediaText(const QString& path)
{
    return QStringLiteral("\u201c") + shownName(path) + QStringLiteral("\u201d isn't an audio or video file.");
}

QCoro::Task<QList<TranscriptSegment>> FileTranscriber::transcribeOnDevice(QString path, QString localeID,
                                                                          CancelToken cancel, QString named)
{
    QCoro::Task<AudioFile> preparing = audioFile(path, cancel, named);
    AudioFile audio = co_await std::move(preparing);
    throwIfCancelled(cancel);
    // The audio is moved into the next step, whose frame then holds the exported file's folder
    // until recognition is over.
    QCoro::Task<QList<TranscriptSegment>> transcribing = transcribeWithRecognizer(std::move(audio), localeID, cancel);
    co_return co_await std::move(transcribing);
}

QCoro::Task<FileTranscriber::AudioFile> FileTranscriber::audioFile(QString path, CancelToken cancel, QString named)
{
    if (named.isEmpty())
        named = path;
    platform::MediaFiles& media = m_services.media;
    QCoro::Task<std::optional<platform::MediaFiles::Tracks>> reading = readTracks(media, path);
    const std::optional<platform::MediaFiles::Tracks> tracks = co_await std::move(reading);
    if (!tracks || (!tracks->audio && !tracks->video))
        throw DescribedError(notMediaText(named));
    // Sound without a picture needs no export; the null folder marks the path as the user's own
    // file, which nothing here deletes.
    if (tracks->audio && !tracks->video)
        co_return AudioFile{path, nullptr, named};

    std::shared_ptr<QTemporaryDir> folder = privateFolder();
    if (!folder)
        throw DescribedError(QStringLiteral("There is no room to prepare the sound of \u201c")
                             + shownName(named) + QStringLiteral("\u201d."));
    const QString destination = folder->filePath(QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".m4a"));
    auto stop = std::make_shared<std::atomic<bool>>(false);
    // The export blocks a pool thread and cannot see the token, so the handler passes the
    // cancellation on through the flag. It is removed as soon as the export returns.
    const int handler = cancel.onCancel([stop] { stop->store(true); });
    QCoro::Task<Export> exporting = exportAudio(media, path, destination, stop);
    const Export exported = co_await std::move(exporting);
    cancel.removeHandler(handler);
    // Checked before the result, since an export stopped by cancelling would otherwise be reported
    // as sound that could not be read.
    throwIfCancelled(cancel);
    if (!exported.done) {
        // A file with a picture and no audio track gets as far as the export, and its failure is
        // told in plainer words here.
        if (!tracks->audio)
            throw DescribedError(QStringLiteral("\u201c") + shownName(named)
                                 + QStringLiteral("\u201d has no sound to transcribe."));
        throw DescribedError(QStringLiteral("The sound of \u201c") + shownName(named)
                             + QStringLiteral("\u201d could not be read: ") + exported.error);
    }
    co_return AudioFile{destination, std::move(folder), named};
}

QCoro::Task<QList<TranscriptSegment>> FileTranscriber::transcribeWithRecognizer(AudioFile audio, QString localeID,
                                                                                CancelToken cancel)
{
    platform::SpeechRecognitionService& speech = m_services.speech;
    QCoro::Task<std::shared_ptr<platform::SpeechRecognizer>> finding = onDeviceRecognizer(speech, localeID);
    const std::shared_ptr<platform::SpeechRecognizer> recognizer = co_await std::move(finding);
    throwIfCancelled(cancel);

    platform::MediaFiles& media = m_services.media;
    // The reader is opened at the recogniser's own rate, so the samples can be passed on as they
    // come.
    const int rate = recognizer->sampleRate();
    const QString path = audio.path;
    QCoro::Task<Opened> opening = openAudio(media, path, rate);
    const Opened opened = co_await std::move(opening);
    const QString named = audio.named.isEmpty() ? path : audio.named;
    if (!opened.reader)
        throw DescribedError(QStringLiteral("The sound of \u201c") + shownName(named)
                             + QStringLiteral("\u201d could not be read: ") + opened.error);

    // One channel of 16-bit samples; this description must match what the reader returns.
    const AudioFormat format{double(rate), 1, AudioFormat::SampleType::Int16, true};
    // Half a second of sound: 8,000 frames at a rate of 16,000. The lower bound of 1 keeps a rate
    // below 2 from asking for no frames, which would look like the end of the file.
    const qsizetype bufferFrames = std::max<qsizetype>(1, rate / 2);
    auto stream = std::make_shared<RecognizerSegmentStream>(speech, QString(), recognizer->localeId(), nullptr);
    while (true) {
        if (cancel.isCancelled()) {
            // The stream's open recognition still ends and lets go.
            endStream(stream);
            throw CancellationError();
        }
        QCoro::Task<Read> reading = readAudio(media, opened.reader, bufferFrames);
        const Read read = co_await std::move(reading);
        if (!read.samples)
            throw DescribedError(QStringLiteral("The sound of \u201c") + shownName(named)
                                 + QStringLiteral("\u201d could not be read: ") + read.error);
        if (read.samples->isEmpty())
            break;
        stream->append(AudioBuffer::fromInterleaved(format, *read.samples));
        // Waits for pending work before reading on, so the file is not read far ahead of the
        // recogniser.
        if (stream->pendingCount() > 0) {
            QCoro::Task<> draining = stream->drain(false);
            co_await std::move(draining);
        }
    }
    // The last drain passes true to end the recognition; the lines are collected after it so that
    // the final words are among them.
    QCoro::Task<> ending = stream->drain(true);
    co_await std::move(ending);
    QList<MeetingSegment> lines = stream->lines();
    // Stable, so lines that start at the same moment keep the order the stream gave them.
    std::stable_sort(lines.begin(), lines.end(),
                     [](const MeetingSegment& a, const MeetingSegment& b) { return a.start < b.start; });
    throwIfCancelled(cancel);
    QList<TranscriptSegment> segments;
    segments.reserve(lines.size());
    for (const MeetingSegment& line : std::as_const(lines))
        segments.append({line.start, line.end, line.text});
    co_return segments;
}

} // namespace vimsel
