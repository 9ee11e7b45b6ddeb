/*
 * Plays queued lines of speech one after another from audio that arrives over the network. A line
 * enters through queueLine(), prefetch() opens its stream, handleChunk() gathers PCM in the item,
 * and schedule() passes it to the output once enough is in hand. The output's bufferPlayed signal
 * drives completeIfDrained(), which pops the head and calls playNext(). Failures meet in the
 * item's failed flag, which sends a line that never started to the fallback voice. Raising m_epoch
 * and clearing m_scheduled makes reports about discarded buffers harmless to the byte counts.
 */
#include "voice/ElevenVoice.h"

#include "cloud/CloudService.h"
#include "store/DiagnosticLog.h"
#include "voice/ElevenStream.h"
#include "voice/SpeechTiming.h"
#include "voice/VoiceDecoder.h"

#include <QCoro/QCoroTask>

#include <algorithm>

namespace vimsel {

namespace {
// Seconds a line may wait for its pre-buffer; after that, whatever has arrived is played, however
// little.
constexpr double longestWait = 3.0;
constexpr double watchdogPeriod = 1.0;
// Seconds without progress before the watchdog gives up on a line: this one while no audio has
// arrived, stalledLimit once some has.
constexpr double noAudioLimit = 12.0;
constexpr double stalledLimit = 6.0;
constexpr double slowFirstAudio = 1.5;
} // namespace

// One line from queueLine() to finish(). The queue, or m_handedOff, owns it; stream callbacks and
// scheduled buffers hold weak pointers, so their late calls find nothing once it is gone.
struct ElevenVoice::Item {
    QString text;
    QUuid lineID;
    Callback onStart;
    Reveal onReveal;
    Callback onFinish;
    QByteArray audio;
    // Both counters are offsets into audio: up to playedBytes was heard, up to scheduledBytes is
    // with the output. The audio itself is kept, so playback can be rewound without a new request.
    qsizetype scheduledBytes = 0;
    qsizetype playedBytes = 0;
    // The stream has ended, well or badly, or no request could be made. No more audio will come,
    // which is what lets the line complete.
    bool fetched = false;
    bool failed = false;
    bool playing = false;
    bool started = false;
    bool finished = false;
    // Handed to the fallback voice, which reveals it.
    bool spokenElsewhere = false;
    int pendingBuffers = 0;
    qsizetype receivedBytes = 0;
    // Holding back until the pre-buffer fills: true at first and again after each run-dry.
    bool waiting = true;
    double waitingSince = 0;
    int underruns = 0;
    double asked = 0;
    std::optional<double> firstAudio;
    std::optional<double> fetchedAt;
    std::unique_ptr<VoiceStream> stream;
    std::unique_ptr<VoiceDecoder> decoder;

    // Samples take two bytes, so an odd last byte stays back until its partner arrives: 4,801
    // bytes give 4,800.
    qsizetype usable() const { return audio.size() & ~qsizetype(1); }
};

// The clock is dereferenced in the initialisers, so m_deps must stay declared ahead of m_timing
// and m_lastProgress. Output and clock must not be null.
ElevenVoice::ElevenVoice(Dependencies dependencies, QObject* parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
    , m_timing(*m_deps.clock)
    , m_lastProgress(m_deps.clock->now())
{
    connect(m_deps.output, &platform::AudioOut::bufferPlayed, this, &ElevenVoice::bufferPlayed);
    connect(m_deps.output, &platform::AudioOut::outputChanged, this, &ElevenVoice::outputChanged);
}

ElevenVoice::~ElevenVoice() = default;

bool ElevenVoice::isAvailable() const
{
    return m_deps.cloud && m_deps.cloud->storedToken().has_value();
}

// Gives 16,800, 33,600, 67,200 and then 96,000 bytes for 0, 1, 2 and 3 or more underruns, or 0.35,
// 0.7, 1.4 and 2 seconds of sound. The clamp also keeps the shift in range for any input.
qsizetype ElevenVoice::preBuffer(int underruns)
{
    return std::min<qsizetype>(16'800 * (qsizetype(1) << std::clamp(underruns, 0, 3)), 96'000);
}

void ElevenVoice::setHandlers(Callback onIdle, Fallback fallback)
{
    // These belong to the player, not to a line: a later call also changes what lines already
    // waiting will use.
    m_onIdle = std::move(onIdle);
    m_fallback = std::move(fallback);
}

bool ElevenVoice::queueLine(const QString& text, const QUuid& lineID, Callback onStart, Reveal onReveal,
                            Callback onFinish)
{
    if (qsizetype(m_queue.size()) >= queueLimit) {
        diagnosticLog(QStringLiteral("voice: queue limit reached"));
        if (onStart)
            onStart();
        if (onFinish)
            onFinish();
        return false;
    }
    // The item must be in the queue before prefetch() so that it falls inside the window. Playback
    // is started here just for a lone line; otherwise the line ahead leads to it through
    // playNext().
    auto item = std::make_shared<Item>();
    item->text = text;
    item->lineID = lineID;
    item->onStart = std::move(onStart);
    item->onReveal = std::move(onReveal);
    item->onFinish = std::move(onFinish);
    item->waitingSince = item->asked = m_deps.clock->now();
    m_queue.push_back(item);
    prefetch();
    if (m_queue.size() == 1)
        playNext();
    return true;
}

bool ElevenVoice::isHead(const ItemPtr& item) const
{
    return !m_queue.empty() && m_queue.front() == item;
}

bool ElevenVoice::isQueued(const ItemPtr& item) const
{
    return std::find(m_queue.begin(), m_queue.end(), item) != m_queue.end();
}

// Counts what was received, not what was played: 96,000 bytes are 48,000 samples, or 2.0 seconds.
double ElevenVoice::audioSeconds(const Item& item) const
{
    return double(item.receivedBytes / 2) / 24'000.0;
}

void ElevenVoice::prefetch()
{
    const size_t window = std::min<size_t>(prefetchWindow, m_queue.size());
    // Fetching may fail at once and change nothing in the queue's order.
    std::vector<ItemPtr> heads(m_queue.begin(), m_queue.begin() + qsizetype(window));
    for (const ItemPtr& item : heads) {
        // A stream stays with its item after it ends, so either mark means the line was already
        // asked for. The fetched flag alone covers lines for which no request could be built.
        if (item->stream || item->fetched)
            continue;
        // The time is taken again here so that waiting outside the window doesn't count as a slow
        // answer.
        item->asked = m_deps.clock->now();
        fetch(item);
    }
}

void ElevenVoice::fetch(const ItemPtr& item)
{
    const double speed = m_deps.speechSpeed ? m_deps.speechSpeed() : 1.0;
    std::optional<CloudRequest> request = m_deps.cloud ? m_deps.cloud->speak(item->text, speed) : std::nullopt;
    if (!request) {
        // The line keeps its place and fails at its turn, when playNext() hands it on, so the
        // order of speech holds.
        item->failed = true;
        item->fetched = true;
        return;
    }
    QPointer<ElevenVoice> self(this);
    // The item owns the stream and the stream owns these callbacks; a strong pointer here would
    // close a cycle and keep all three alive.
    std::weak_ptr<Item> weak = item;
    VoiceStream::Chunk onChunk = [self, weak](const QByteArray& bytes) {
        if (ItemPtr it = weak.lock(); it && self)
            self->handleChunk(bytes, it);
    };
    VoiceStream::Done onDone = [self, weak](const std::optional<StreamError>& error) {
        if (ItemPtr it = weak.lock(); it && self)
            self->handleStreamEnd(error, it);
    };
    if (m_deps.openStream)
        item->stream = m_deps.openStream(*request, std::move(onChunk), std::move(onDone));
    else
        item->stream = std::make_unique<ElevenStream>(m_deps.network->get(), *request, std::move(onChunk), std::move(onDone));
}

// Ending is not immediate: an ElevenStream still posts its onDone afterwards, and
// handleStreamEnd() then marks the line fetched so that it can drain.
void ElevenVoice::cancelStream(Item& item)
{
    if (item.stream)
        item.stream->cancel();
}

void ElevenVoice::handleChunk(const QByteArray& bytes, const ItemPtr& item)
{
    // Chunks can still arrive for a line that was stopped or popped; they are dropped here.
    if (item->finished || !isQueued(item))
        return;
    // The format is settled at the first chunk, when the content type is known. Anything but MPEG
    // is taken as raw PCM.
    if (!item->decoder && item->receivedBytes == 0 && item->stream
        && item->stream->contentType().contains(QLatin1String("mpeg")))
        item->decoder = std::make_unique<VoiceDecoder>();
    const QByteArray pcm = item->decoder ? item->decoder->decode(bytes) : bytes;
    if (item->decoder && item->decoder->isFailed()) {
        diagnosticLog(QStringLiteral("voice: couldn't decode the stream, using the system voice for this line"));
        item->failed = true;
        // An unstarted line is emptied so the fallback can speak it whole. One already being heard
        // keeps its audio and plays out what it has.
        if (!item->started) {
            item->audio.clear();
            item->receivedBytes = 0;
            item->scheduledBytes = 0;
        }
        cancelStream(*item);
        return;
    }
    // The chunk that would cross the limit is dropped whole. The limit of 16,777,216 bytes is
    // about 349 seconds of sound.
    if (item->receivedBytes + pcm.size() > largestLine) {
        item->failed = true;
        cancelStream(*item);
        return;
    }
    // The decoder may have nothing to give yet, and firstAudio must mark real sound.
    if (pcm.isEmpty())
        return;
    item->receivedBytes += pcm.size();
    if (!item->firstAudio)
        item->firstAudio = m_deps.clock->now();
    item->audio.append(pcm);
    if (item->playing)
        schedule(item);
}

// The gate between received and playing audio. It runs on new chunks, at stream end, when a line
// becomes head, after an output change and on watchdog ticks, so it must cope with having nothing
// new to send.
void ElevenVoice::schedule(const ItemPtr& item)
{
    if (!m_deps.output->isRunning() || item->finished || !isHead(item))
        return;
    const double now = m_deps.clock->now();
    const qsizetype available = item->usable();
    const qsizetype pending = available - item->scheduledBytes;
    const double waited = now - item->waitingSince;
    // With no underruns, 10,000 pending bytes are held after 2 seconds but played after 3.1, and
    // 16,800 go at once. A fetched line passes with any amount, since waiting would bring no more.
    if (item->waiting && !item->fetched && pending < preBuffer(item->underruns)
        && !(waited > longestWait && pending > 0))
        return;
    // From here on chunks go straight to the output, until bufferPlayed() sees it run dry.
    item->waiting = false;
    m_lastProgress = now;
    enqueueAudio(item);
    queueBehindHead();
    if (item->pendingBuffers > 0 && !item->started) {
        // Set before the callback so that a nested call can't start the line twice.
        item->started = true;
        if (item->onStart)
            item->onStart();
        // onStart may have called stop(), and the reveal must not begin for a line that has ended.
        if (item->finished || !isHead(item))
            return;
        // While audio is still arriving the length is an estimate, which handleStreamEnd()
        // corrects through retime().
        const double duration = item->fetched ? audioSeconds(*item)
                                              : SpeechTiming::estimatedDuration(
                                                    item->text, m_deps.speechSpeed ? m_deps.speechSpeed() : 1.0);
        m_timing.start(item->lineID, item->text, duration, item->onReveal);
    }
}

void ElevenVoice::enqueueAudio(const ItemPtr& item)
{
    const qsizetype available = item->usable();
    while (item->scheduledBytes < available) {
        // Splits 60,000 bytes into 24,000, 24,000 and 12,000. Small buffers give frequent progress
        // reports and limit what is repeated after an output change to half a second. Both bounds
        // are even, so no sample is cut.
        const qsizetype n = std::min(available - item->scheduledBytes, largestBuffer);
        ++item->pendingBuffers;
        const quint64 id = m_deps.output->enqueue(item->audio.mid(item->scheduledBytes, n));
        m_scheduled[id] = Scheduled{item, n, m_epoch};
        item->scheduledBytes += n;
    }
}

// Buffers count as played only once heard, so the next line's audio, once
// all in, is queued behind the head's last buffer to follow it without a
// gap; it starts (and reveals) when it becomes the head.
void ElevenVoice::queueBehindHead()
{
    if (m_queue.size() < 2 || !m_deps.output->isRunning())
        return;
    const ItemPtr& head = m_queue.front();
    const ItemPtr& next = m_queue[1];
    // All of the head's audio must be with the output first, or the next line would sound in the
    // middle of it. With no buffer pending there is nothing to follow, and playNext() takes over.
    if (!head->playing || head->failed || !head->fetched || head->pendingBuffers == 0
        || head->scheduledBytes < head->usable())
        return;
    if (next->playing || next->failed || !next->fetched || next->usable() == 0)
        return;
    // Playing without started marks a line queued early; schedule() sees its pending buffers when
    // it becomes head and runs onStart then.
    next->playing = true;
    next->waiting = false;
    enqueueAudio(next);
}

// What was queued behind the head is gone with the output's queue.
void ElevenVoice::forgetQueuedBehindHead()
{
    // Skips the head, which the callers treat themselves: outputChanged() rewinds it and
    // stallTick() pops it.
    for (size_t i = 1; i < m_queue.size(); ++i) {
        Item& item = *m_queue[i];
        if (!item.playing || item.started)
            continue;
        // With the counters back at zero, the kept audio is queued again from its first byte.
        item.playing = false;
        item.pendingBuffers = 0;
        item.scheduledBytes = 0;
        item.playedBytes = 0;
    }
}

void ElevenVoice::bufferPlayed(quint64 id)
{
    const auto found = m_scheduled.find(id);
    if (found == m_scheduled.end())
        return;
    const Scheduled scheduled = found->second;
    m_scheduled.erase(found);
    const ItemPtr item = scheduled.item.lock();
    if (!item || scheduled.epoch != m_epoch)
        return;
    --item->pendingBuffers;
    item->playedBytes += scheduled.bytes;
    m_lastProgress = m_deps.clock->now();
    // Silence with the stream still open is a gap: the line waits again, for a larger pre-buffer.
    // After one gap that is 33,600 bytes instead of 16,800.
    if (item->pendingBuffers == 0 && !item->fetched) {
        item->waiting = true;
        item->waitingSince = m_lastProgress;
        ++item->underruns;
    }
    completeIfDrained(item);
}

// Ends the head once its stream is over and every usable byte was heard. Calling it too often does
// no harm, as a popped line is no longer the head.
void ElevenVoice::completeIfDrained(const ItemPtr& item)
{
    if (!item->playing || !item->fetched || item->pendingBuffers != 0 || item->scheduledBytes < item->usable()
        || !isHead(item))
        return;
    m_queue.pop_front();
    // The stream brought no playable sound after the line's turn had come. If the fallback takes
    // it, its completion calls playNext(), so this must not.
    if (item->failed && !item->started) {
        if (useFallback(item))
            return;
        if (item->onStart)
            item->onStart();
    }
    finish(item, true);
    playNext();
}

// Runs onFinish at most once per line, whichever path gets here first. Completed tells whether the
// reveal is brought to its end or just stopped.
void ElevenVoice::finish(const ItemPtr& item, bool completed)
{
    if (item->finished)
        return;
    item->finished = true;
    // A line that never started here, or that another voice speaks, must leave the shared reveal
    // clock alone.
    if (item->started && !item->spokenElsewhere) {
        // Asked at 10.0 with first audio at 12.0 gives 2000 ms, which is over slowFirstAudio and
        // gets logged. An arrival time of -1.0 means the stream had not ended.
        const int firstMs = item->firstAudio ? int((*item->firstAudio - item->asked) * 1000) : 0;
        if (item->underruns > 0 || (item->firstAudio && *item->firstAudio - item->asked > slowFirstAudio)) {
            diagnosticLog(QString::asprintf("voice: line had %d gap(s), first audio after %dms, %.1fs of audio "
                                            "arrived over %.1fs",
                                            item->underruns, firstMs, audioSeconds(*item),
                                            item->fetchedAt ? *item->fetchedAt - item->asked : -1.0));
        }
        if (completed)
            m_timing.finish();
        else
            m_timing.stop();
    }
    if (item->onFinish)
        item->onFinish();
}

// Loops until a line is playing, the fallback has one, or the queue is empty. Each pass prefetches
// again, because popping a line moves the window on.
void ElevenVoice::playNext()
{
    for (;;) {
        prefetch();
        if (m_queue.empty()) {
            if (m_onIdle) {
                // Called through a copy, since the handler may replace or clear m_onIdle while it
                // runs.
                const Callback idle = m_onIdle;
                idle();
            }
            return;
        }
        const ItemPtr head = m_queue.front();
        if (head->failed) {
            m_queue.pop_front();
            if (useFallback(head))
                return;
            // With no other voice the line still reports start and finish, so its caller isn't
            // left waiting.
            if (head->onStart)
                head->onStart();
            finish(head, true);
            continue;
        }
        if (!ensureEngine()) {
            // The next pass meets the same head, now failed, and hands it on.
            head->failed = true;
            continue;
        }
        const double now = m_deps.clock->now();
        head->playing = true;
        // The pre-buffer wait and the watchdog count from this line's turn, not from when it was
        // queued or from the line before.
        head->waitingSince = now;
        m_lastProgress = now;
        if (!m_stallTimer)
            armWatchdog();
        schedule(head);
        // A line fetched without any sound has nothing pending, so no bufferPlayed would ever end
        // it; this call does.
        completeIfDrained(head);
        return;
    }
}

// Passes a popped line to the other voice. False means there is none and the caller must finish
// the line itself; true means the completion will finish it and call playNext().
bool ElevenVoice::useFallback(const ItemPtr& item)
{
    if (!m_fallback)
        return false;
    item->spokenElsewhere = true;
    // The callbacks hold weak pointers, so this keeps the line alive. It comes before the call
    // because the fallback may complete at once.
    m_handedOff.push_back(item);
    QPointer<ElevenVoice> self(this);
    std::weak_ptr<Item> weak = item;
    // A line that already started counts as started once: its start does
    // not run again.
    Callback onStart = [weak] {
        if (ItemPtr it = weak.lock(); it && !it->started) {
            it->started = true;
            if (it->onStart)
                it->onStart();
        }
    };
    Callback completion = [self, weak] {
        ItemPtr it = weak.lock();
        if (!it || !self)
            return;
        std::erase(self->m_handedOff, it);
        self->finish(it, false);
        self->playNext();
    };
    const Fallback fallback = m_fallback;
    fallback(item->text, item->lineID, std::move(onStart), item->onReveal, std::move(completion));
    return true;
}

void ElevenVoice::handleStreamEnd(const std::optional<StreamError>& error, const ItemPtr& item)
{
    // stop() finishes lines before their cancelled streams report the end.
    if (item->finished)
        return;
    if (item->decoder && !item->decoder->isFailed()) {
        // The decoder may still hold the tail of the sound.
        const QByteArray rest = item->decoder->finish();
        if (item->decoder->isFailed()) {
            diagnosticLog(QStringLiteral("voice: the stream ended badly, using the system voice for this line"));
            item->failed = true;
            if (!item->started) {
                item->audio.clear();
                item->receivedBytes = 0;
                item->scheduledBytes = 0;
            }
        } else if (!rest.isEmpty() && item->receivedBytes + rest.size() <= largestLine) {
            item->audio.append(rest);
            item->receivedBytes += rest.size();
            if (!item->firstAudio)
                item->firstAudio = m_deps.clock->now();
        }
    }
    // Set on errors too, or a broken line would never drain.
    item->fetched = true;
    item->fetchedAt = m_deps.clock->now();
    if (error) {
        // An error after some audio doesn't fail the line: what arrived is played. With no bytes
        // at all, the fallback gets it.
        item->failed = item->failed || item->receivedBytes == 0;
        diagnosticLog(QStringLiteral("voice: request failed"));
        if (error->kind == StreamError::Kind::service) {
            // Neither answer repeats the request for this line; the 401 check and the change of
            // voice can help later ones.
            if (error->status == 401)
                refreshAccountOnce();
            else if (error->status == 422 && hookFilled(bool(m_deps.cloud), "voice: eleven voice", "cloud"))
                m_deps.cloud->fallBackToDefaultVoice();
        }
    }
    if (item->started && !item->finished && isHead(item))
        m_timing.retime(audioSeconds(*item));
    if (item->playing) {
        schedule(item);
        completeIfDrained(item);
    } else {
        // This may be the second line, now complete and ready to follow the head without a gap.
        queueBehindHead();
    }
    prefetch();
}

// One refused token is checked with the account before it signs anyone out:
// only the account request's own 401 does that.
void ElevenVoice::refreshAccountOnce()
{
    // Several lines are fetched at once, so one bad token can bring several 401s; the flag folds
    // them into one check.
    if (m_refreshing || !hookFilled(bool(m_deps.cloud), "voice: eleven voice", "cloud"))
        return;
    m_refreshing = true;
    // The pointers are parameters, not captures: a coroutine copies its parameters into its frame,
    // while captures would vanish with the temporary lambda at the first suspension.
    [](QPointer<ElevenVoice> self, QPointer<CloudService> cloud) -> QCoro::Task<> {
        if (cloud)
            (void)co_await cloud->refreshAccount();
        if (self)
            self->m_refreshing = false;
    }(QPointer<ElevenVoice>(this), QPointer<CloudService>(m_deps.cloud));
}

bool ElevenVoice::ensureEngine()
{
    if (m_deps.output->isRunning())
        return true;
    if (m_deps.output->start())
        return true;
    diagnosticLog(QStringLiteral("voice audio: ") + m_deps.output->errorString());
    return false;
}

void ElevenVoice::outputChanged()
{
    diagnosticLog(QStringLiteral("voice: audio output changed, restarting playback"));
    // Done before the output stops, so that reports about its old buffers no longer count.
    ++m_epoch;
    m_scheduled.clear();
    m_deps.output->stop();
    forgetQueuedBehindHead();
    if (m_queue.empty())
        return;
    const ItemPtr head = m_queue.front();
    if (!head->playing)
        return;
    head->pendingBuffers = 0;
    // Resumes at the last buffer heard to its end: with 72,000 bytes scheduled and 24,000 played,
    // it goes on from 24,000. A buffer cut off part-way is heard again from its beginning.
    head->scheduledBytes = head->playedBytes;
    // Lets schedule() send the rest without a new pre-buffer. As started stays set, onStart
    // doesn't run again.
    head->waiting = false;
    if (ensureEngine()) {
        schedule(head);
        completeIfDrained(head);
    }
}

void ElevenVoice::stop()
{
    std::deque<ItemPtr> items;
    // The queue is emptied first, so callbacks run by finish() don't find the lines being ended.
    items.swap(m_queue);
    for (const ItemPtr& item : items) {
        cancelStream(*item);
        finish(item, false);
    }
    ++m_epoch;
    m_scheduled.clear();
    m_deps.output->stop();
    m_timing.stop();
    m_onIdle = nullptr;
}

void ElevenVoice::armWatchdog()
{
    m_stallTimer = m_deps.clock->after(watchdogPeriod, [this] {
        m_stallTimer.reset();
        // Re-armed before the tick, because stallTick() ends the watchdog by resetting the timer;
        // the other order would revive it.
        armWatchdog();
        stallTick();
    });
}

void ElevenVoice::stallTick()
{
    // Nothing is playing, so the ticking ends; playNext() arms it again.
    if (m_queue.empty() || !m_queue.front()->playing) {
        m_stallTimer.reset();
        return;
    }
    const ItemPtr head = m_queue.front();
    // Lets the longestWait rule take effect even when no further chunk arrives to call schedule().
    if (head->waiting)
        schedule(head);
    if (!isHead(head))
        return;
    const double limit = head->firstAudio ? stalledLimit : noAudioLimit;
    const double now = m_deps.clock->now();
    // Progress is audio sent or heard, or a new head. If it last came at 20.0 and audio had
    // arrived, the line is given up at the first tick after 26.0.
    if (now - m_lastProgress <= limit)
        return;
    diagnosticLog(head->firstAudio
                      ? QStringLiteral("voice: a line stopped mid-way, moving on")
                      : QStringLiteral("voice: no audio after %1s, using the system voice for this line").arg(int(limit)));
    ++m_epoch;
    cancelStream(*head);
    // Must come before the pop: the line queued behind is rewound from index 1 on, and as the new
    // head it would be passed over.
    tearDownEngine();
    m_queue.pop_front();
    m_lastProgress = now;
    // Once a buffer was heard the line is cut short, since another voice would repeat its words.
    if (head->playedBytes == 0) {
        // Nothing was heard: its reveal clock stops before another voice
        // takes the line.
        if (head->started)
            m_timing.stop();
        if (useFallback(head))
            return;
    }
    if (!head->started && head->onStart)
        head->onStart();
    finish(head, true);
    m_lastProgress = m_deps.clock->now();
    playNext();
}

void ElevenVoice::tearDownEngine()
{
    m_scheduled.clear();
    m_deps.output->stop();
    forgetQueuedBehindHead();
}

} // namespace vimsel
