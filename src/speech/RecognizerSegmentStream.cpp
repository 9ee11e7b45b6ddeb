#include "speech/RecognizerSegmentStream.h"

#include "kit/SerialQueue.h"
#include "platform/FutureWait.h"
#include "platform/SpeechRecognitionService.h"
#include "platform/SpeechRecognizer.h"
#include "speech/AudioBuffer.h"
#include "speech/AudioConverter.h"
#include "speech/AudioLevel.h"
#include "speech/EngineAudio.h"

#include <QFuture>
#include <QPromise>
#include <QTimer>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

namespace vimsel {

using platform::RecognizedWord;
using platform::SpeechTaskResult;
using platform::SpeechTaskUpdate;

namespace {

// The same buffer's shape with every sample zero; none when it cannot be made.
std::optional<AudioBuffer> silentCopy(const AudioBuffer& buffer)
{
    AudioBuffer silent(buffer.format(), buffer.frameLength());
    if (silent.isNull() || silent.frameCapacity() < buffer.frameLength())
        return std::nullopt;
    silent.setFrameLength(buffer.frameLength());
    return silent;
}

} // namespace

class RecognizerSegmentStream::Chunk : public std::enable_shared_from_this<Chunk> {
public:
    using Deliver = std::function<void(const QList<MeetingSegment>&)>;

    Chunk(double start, QString speaker, Deliver deliver)
        : m_start(start), m_speaker(std::move(speaker)), m_deliver(std::move(deliver))
    {
    }

    void begin(platform::SpeechRecognizer& recognizer)
    {
        m_engineRate = recognizer.sampleRate();
        std::weak_ptr<Chunk> weak = weak_from_this();
        m_task = recognizer.startTask({true, {}}, [weak](const SpeechTaskUpdate& update) {
            speechQueue().async([weak, update] {
                if (const auto chunk = weak.lock())
                    chunk->handle(update);
            });
        });
    }

    double start() const { return m_start; }
    // Seconds of audio appended so far.
    double length() const
    {
        std::lock_guard lock(m_mutex);
        return m_length;
    }

    // Under the stream lock.
    void append(const AudioBuffer& buffer)
    {
        {
            std::lock_guard lock(m_mutex);
            m_length += buffer.duration();
        }
        if (!m_converter || m_converter->inputFormat() != buffer.format())
            m_converter = AudioConverter::create(buffer.format(), engineAudioFormat(m_engineRate));
        if (!m_converter || !m_task)
            return;
        if (const auto converted = convertStreaming(buffer, *m_converter))
            appendToTask(*m_task, *converted);
    }

    void endAudio()
    {
        if (m_task && m_converter)
            flushToTask(*m_task, *m_converter);
        if (m_task)
            m_task->endAudio();
    }

    bool isDone() const
    {
        std::lock_guard lock(m_mutex);
        return m_done;
    }

    void handle(const SpeechTaskUpdate& update)
    {
        std::unique_lock lock(m_mutex);
        if (update.result)
            m_latest = *update.result;
        if (((update.result && update.result->isFinal) || update.error) && !m_done)
            complete(lock);
    }

    // Ready at once when done; otherwise completed with what was heard once
    // the engine has made no progress on this chunk for `waitMs`. The limit
    // thus counts from when the engine got through the chunk's audio, not
    // from the drain: a busy machine decodes queued audio late, not wrongly.
    QFuture<void> wait(int waitMs)
    {
        std::unique_lock lock(m_mutex);
        if (m_delivered)
            return QtFuture::makeReadyFuture();
        auto waiter = std::make_shared<QPromise<void>>();
        waiter->start();
        m_waiters.push_back(waiter);
        QFuture<void> future = waiter->future();
        const bool done = m_done;
        lock.unlock();
        if (!done)
            armLimit(waitMs, progress());
        return future;
    }

private:
    qint64 progress() const { return m_task ? m_task->progress() : 0; }

    void armLimit(int waitMs, qint64 seen)
    {
        std::weak_ptr<Chunk> weak = weak_from_this();
        QTimer::singleShot(waitMs, [weak, waitMs, seen] {
            const auto chunk = weak.lock();
            if (!chunk || chunk->isDone())
                return;
            if (const qint64 now = chunk->progress(); now != seen) {
                chunk->armLimit(waitMs, now);
                return;
            }
            std::unique_lock timeoutLock(chunk->m_mutex);
            if (chunk->m_done)
                return;
            chunk->complete(timeoutLock);
            if (chunk->m_task)
                chunk->m_task->cancel();
        });
    }

    // Entered holding the chunk lock; releases it before delivering.
    void complete(std::unique_lock<std::mutex>& lock)
    {
        m_done = true;
        QList<MeetingSegment> segments;
        if (m_latest) {
            QList<RecognizedWord> words = m_latest->words();
            // A guess that never became final still counts, after the words.
            if (!m_latest->partial.isEmpty()) {
                const double from = words.isEmpty() ? 0.0 : words.last().start + words.last().duration;
                words.append({m_latest->partial, from, std::max(0.0, m_length - from)});
            }
            segments = meetingSegments(words, m_speaker, m_start, m_length);
        }
        lock.unlock();
        if (!segments.isEmpty() && m_deliver)
            m_deliver(segments);
        // Waiters wake only once the lines are delivered, so a drain that
        // ends reads them.
        std::vector<std::shared_ptr<QPromise<void>>> waiters;
        lock.lock();
        m_delivered = true;
        waiters.swap(m_waiters);
        lock.unlock();
        for (const auto& waiter : waiters)
            waiter->finish();
    }

    const double m_start;
    const QString m_speaker;
    const Deliver m_deliver;
    int m_engineRate = 16000;
    std::unique_ptr<platform::SpeechRecognitionTask> m_task;
    std::unique_ptr<AudioConverter> m_converter;

    mutable std::mutex m_mutex;
    double m_length = 0;
    std::optional<SpeechTaskResult> m_latest;
    bool m_done = false;
    bool m_delivered = false;
    std::vector<std::shared_ptr<QPromise<void>>> m_waiters;
};

struct RecognizerSegmentStream::Core : std::enable_shared_from_this<Core> {
    QString speaker;
    std::shared_ptr<platform::SpeechRecognizer> recognizer;
    SegmentHandler onSegment;
    int drainWaitMs = 6000;
    double maxWaiting = 0;

    mutable std::mutex mutex;
    std::shared_ptr<Chunk> current;
    std::vector<std::shared_ptr<Chunk>> pending;
    QList<MeetingSegment> lines;
    double clock = 0;
    double quietFor = 0;
    double lost = 0;
    bool muted = false;

    // Under the lock: the audio of chunks whose recognition is not done.
    double waiting() const
    {
        double seconds = current ? current->length() : 0.0;
        for (const auto& chunk : pending)
            seconds += chunk->isDone() ? 0.0 : chunk->length();
        return seconds;
    }

    void receive(const QList<MeetingSegment>& segments)
    {
        {
            std::lock_guard lock(mutex);
            lines += segments;
        }
        if (onSegment)
            for (const MeetingSegment& segment : segments)
                onSegment(segment);
    }

    // Under the lock.
    void close()
    {
        current->endAudio();
        pending.push_back(std::move(current));
        current.reset();
    }
};

RecognizerSegmentStream::RecognizerSegmentStream(platform::SpeechRecognitionService& service, QString speaker,
                                                 QString localeId, SegmentHandler onSegment, int drainWaitMs,
                                                 double maxWaitingSeconds)
    : d(std::make_shared<Core>())
{
    d->speaker = std::move(speaker);
    d->onSegment = std::move(onSegment);
    d->drainWaitMs = drainWaitMs;
    d->maxWaiting = maxWaitingSeconds;
    auto recognizer = service.recognizer(localeId);
    if (recognizer && recognizer->supportsOnDeviceRecognition())
        d->recognizer = std::move(recognizer);
}

RecognizerSegmentStream::~RecognizerSegmentStream() = default;

SerialQueue& RecognizerSegmentStream::speechQueue()
{
    static SerialQueue queue("vimsel.speech", SerialQueue::Lifetime::process);
    return queue;
}

bool RecognizerSegmentStream::muted() const
{
    std::lock_guard lock(d->mutex);
    return d->muted;
}

void RecognizerSegmentStream::setMuted(bool muted)
{
    std::lock_guard lock(d->mutex);
    d->muted = muted;
}

bool RecognizerSegmentStream::hasRecognizer() const
{
    return d->recognizer != nullptr;
}

void RecognizerSegmentStream::append(const AudioBuffer& buffer)
{
    if (buffer.isNull() || buffer.frameLength() <= 0 || !(buffer.format().sampleRate > 0))
        return;
    const double duration = double(buffer.frameLength()) / buffer.format().sampleRate;
    std::lock_guard lock(d->mutex);
    const double begin = d->clock;
    d->clock += duration;
    float level = 0;
    if (d->muted) {
        d->quietFor += duration;
    } else {
        level = audioLevel(buffer);
        d->quietFor = level < levelThreshold ? d->quietFor + duration : 0;
    }
    // A task that ended early (an engine error) would leave the rest of the
    // chunk unheard: close it, so the next sound opens a fresh chunk.
    if (d->current && d->current->isDone())
        d->close();
    if (d->maxWaiting > 0 && d->recognizer && d->waiting() + duration > d->maxWaiting) {
        d->lost += duration;
        if (d->current && d->clock - d->current->start() >= longestChunk)
            d->close();
        return;
    }
    if (!d->current) {
        if (level < levelThreshold || !d->recognizer)
            return;
        std::weak_ptr<Core> weak = d;
        d->current = std::make_shared<Chunk>(begin, d->speaker, [weak](const QList<MeetingSegment>& segments) {
            if (const auto core = weak.lock())
                core->receive(segments);
        });
        d->current->begin(*d->recognizer);
    }
    if (d->muted) {
        if (const auto silent = silentCopy(buffer))
            d->current->append(*silent);
    } else {
        d->current->append(buffer);
    }
    const double elapsed = d->clock - d->current->start();
    if (elapsed >= longestChunk || (elapsed >= shortestQuietChunk && d->quietFor >= closingQuiet))
        d->close();
}

QCoro::Task<> RecognizerSegmentStream::drain(bool final)
{
    const std::shared_ptr<Core> core = d;
    std::vector<std::shared_ptr<Chunk>> chunks;
    {
        std::lock_guard lock(core->mutex);
        if (final && core->current)
            core->close();
        chunks = core->pending;
    }
    for (const auto& chunk : chunks) {
        QFuture<void> waiting = chunk->wait(core->drainWaitMs);
        co_await platform::waitForFuture(waiting);
    }
    std::lock_guard lock(core->mutex);
    std::erase_if(core->pending, [&](const std::shared_ptr<Chunk>& chunk) {
        return std::find(chunks.begin(), chunks.end(), chunk) != chunks.end();
    });
}

QCoro::Task<QList<MeetingSegment>> RecognizerSegmentStream::finish()
{
    const std::shared_ptr<Core> core = d;
    QCoro::Task<> draining = drain(true);
    co_await std::move(draining);
    QList<MeetingSegment> sorted;
    {
        std::lock_guard lock(core->mutex);
        sorted = core->lines;
    }
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const MeetingSegment& a, const MeetingSegment& b) { return a.start < b.start; });
    co_return sorted;
}

double RecognizerSegmentStream::lostSeconds() const
{
    std::lock_guard lock(d->mutex);
    return d->lost;
}

qsizetype RecognizerSegmentStream::pendingCount() const
{
    std::lock_guard lock(d->mutex);
    return qsizetype(d->pending.size());
}

QList<MeetingSegment> RecognizerSegmentStream::lines() const
{
    std::lock_guard lock(d->mutex);
    return d->lines;
}

QList<MeetingSegment> RecognizerSegmentStream::meetingSegments(const QList<RecognizedWord>& words,
                                                               const QString& speaker, double start, double length)
{
    QList<MeetingSegment> segments;
    for (const RecognizedWord& word : words) {
        // Blanks are trimmed, line breaks kept.
        QString text = word.text;
        while (text.startsWith(QLatin1Char(' ')) || text.startsWith(QLatin1Char('\t')))
            text.remove(0, 1);
        while (text.endsWith(QLatin1Char(' ')) || text.endsWith(QLatin1Char('\t')))
            text.chop(1);
        if (text.isEmpty())
            continue;
        const double s = start + word.start;
        const double e = s + word.duration;
        // The tolerance keeps a gap of exactly 0.7 s from reading as 0.6999….
        if (!segments.isEmpty() && s - segments.last().end < mergeGap - 1e-9) {
            MeetingSegment& last = segments.last();
            last.text += QLatin1Char(' ') + text;
            last.end = std::max(last.end, e);
        } else {
            segments.append({speaker, s, e, text});
        }
    }
    if (segments.size() == 1 && segments.first().end <= segments.first().start + zeroLength)
        segments.first().end = start + length;
    return segments;
}

} // namespace vimsel
