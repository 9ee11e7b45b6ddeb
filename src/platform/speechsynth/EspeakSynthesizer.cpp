/*
 * Plays queued lines one at a time and turns engine callbacks into started, willSpeakRange and
 * finished signals. begin() opens an output and submits the front line; takeChunk() and takeDone()
 * receive the worker's results on this object's thread, and advance() compares them with what was
 * heard to decide what to emit and when to move on. Results carry the line's id, so late ones from
 * a stopped line are ignored.
 */
#include "platform/speechsynth/EspeakSynthesizer.h"

#include "platform/speechsynth/SinkPcmOutput.h"

#include <QMetaObject>

#include <algorithm>
#include <cmath>

namespace vimsel::platform {

namespace {

// The engine counts code points, Qt strings UTF-16 units; this maps one to the other. A letter, an
// emoji and a letter give 0, 1, 3, 4, the last being the end of the text. Empty text still gives
// one entry.
std::vector<int> codePointOffsets(const QString& text)
{
    std::vector<int> offsets;
    for (int i = 0; i < text.size();) {
        offsets.push_back(i);
        i += text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
    }
    offsets.push_back(int(text.size()));
    return offsets;
}

} // namespace

EspeakSynthesizer::EspeakSynthesizer(OutputFactory makeOutput, QObject* parent)
    : SpeechSynthesizer(parent), m_makeOutput(std::move(makeOutput))
{
    if (!m_makeOutput)
        m_makeOutput = [] { return std::make_unique<SinkPcmOutput>(); };
}

EspeakSynthesizer::~EspeakSynthesizer()
{
    // The worker's job shares this flag, so it can still read it after the line is gone.
    for (Line& line : m_queue)
        line.cancelled->store(true);
    m_queue.clear();
    releaseOutput();
}

// A sound server's output runs events while it stops (chunks and progress of
// the line it played), so it leaves m_output before it is stopped: anything
// handled meanwhile finds no output and no line of its own.
void EspeakSynthesizer::releaseOutput()
{
    std::unique_ptr<PcmOutput> output = std::move(m_output);
    if (!output)
        return;
    disconnect(output.get(), nullptr, this, nullptr);
    output->stop();
}

int EspeakSynthesizer::wordsPerMinute(double rate)
{
    // NaN, infinite, zero and negative factors count as normal speed. A factor of 1.5 gives 262.5,
    // rounded to 263.
    if (!std::isfinite(rate) || rate <= 0)
        rate = 1;
    return int(std::lround(EspeakEngine::defaultWordsPerMinute * rate));
}

QList<SpeechSynthesizer::Voice> EspeakSynthesizer::voices() const
{
    return EspeakEngine::shared().voices();
}

quint64 EspeakSynthesizer::speak(const Utterance& utterance)
{
    Line line;
    line.id = m_nextID++;
    line.utterance = utterance;
    line.utf16Offsets = codePointOffsets(utterance.text);
    m_queue.push_back(std::move(line));
    const quint64 id = m_queue.back().id;
    // Later lines are begun by advance() when the one before them ends. The start is posted so
    // that the caller has the id before any signal about it.
    if (m_queue.size() == 1)
        QMetaObject::invokeMethod(this, [self = QPointer(this), id] {
            // The line may have been stopped by now, or already begun: after a speak() from a
            // finished handler, advance() begins it directly.
            if (self && !self->m_output && !self->m_queue.empty() && self->m_queue.front().id == id)
                self->begin();
        }, Qt::QueuedConnection);
    return id;
}

void EspeakSynthesizer::begin()
{
    Line& line = m_queue.front();
    m_output = m_makeOutput();
    connect(m_output.get(), &PcmOutput::progressed, this, &EspeakSynthesizer::advance);
    EspeakEngine& engine = EspeakEngine::shared();
    m_output->start(engine.sampleRate());

    EspeakEngine::Job job;
    job.textUtf8 = line.utterance.text.toUtf8();
    job.voice = line.utterance.voice;
    job.wordsPerMinute = wordsPerMinute(line.utterance.rate);
    job.cancelled = line.cancelled;
    const QPointer self(this);
    const quint64 id = line.id;
    // Called on the worker, so it only posts. The line is named by id because it may have left
    // m_queue before the chunk is handled.
    job.onChunk = [self, id](QByteArray samples, QList<EspeakEngine::Word> words) {
        QMetaObject::invokeMethod(self.data(), [self, id, samples = std::move(samples), words = std::move(words)] {
            if (self)
                self->takeChunk(id, samples, words);
        }, Qt::QueuedConnection);
    };
    job.onDone = [self, id] {
        QMetaObject::invokeMethod(self.data(), [self, id] {
            if (self)
                self->takeDone(id);
        }, Qt::QueuedConnection);
    };
    // Without a working engine onDone is called right here, but it only posts takeDone(), so the
    // line still starts and finishes in order.
    engine.submit(std::move(job));
}

void EspeakSynthesizer::takeChunk(quint64 id, const QByteArray& samples, const QList<EspeakEngine::Word>& words)
{
    if (m_queue.empty() || m_queue.front().id != id)
        return;
    Line& line = m_queue.front();
    const int last = int(line.utf16Offsets.size()) - 1;
    for (const EspeakEngine::Word& word : words) {
        // Positions outside the text are pulled to its ends, which keeps both lookups inside
        // utf16Offsets.
        const int first = std::clamp(word.codePoint, 0, last);
        const int end = std::clamp(word.codePoint + std::max(word.length, 0), first, last);
        const int from = line.utf16Offsets[size_t(first)];
        line.words.push_back({word.sample, from, line.utf16Offsets[size_t(end)] - from});
    }
    line.samples += samples.size() / 2;
    // Words and count are stored first because write() can emit progressed and run advance() at
    // once. A handler there may empty the queue, so line is not used afterwards.
    if (!samples.isEmpty() && m_output)
        m_output->write(samples);
    advance();
}

void EspeakSynthesizer::takeDone(quint64 id)
{
    if (m_queue.empty() || m_queue.front().id != id)
        return;
    m_queue.front().synthesized = true;
    if (m_output)
        m_output->endOfStream();
    advance();
}

void EspeakSynthesizer::advance()
{
    if (m_queue.empty() || !m_output)
        return;
    Line& line = m_queue.front();
    const quint64 id = line.id;
    const qint64 played = m_output->playedSamples();
    // A line without audio never has a played sample, so it starts once its synthesis is over.
    if (!line.started && (played > 0 || (line.synthesized && line.samples == 0))) {
        line.started = true;
        Q_EMIT started(id);
        // A handler may have stopped the queue, and even queued a new line, leaving the reference
        // to this one dead.
        if (m_queue.empty() || m_queue.front().id != id)
            return;
    }
    while (!line.words.empty() && line.words.front().sample < played) {
        const Word word = line.words.front();
        // Removed before the signal, so that a nested advance() does not report the word twice.
        line.words.pop_front();
        Q_EMIT willSpeakRange(id, word.from, word.length);
        if (m_queue.empty() || m_queue.front().id != id)
            return;
    }
    // Until synthesis is over, reaching the count only means that playback has caught up with it.
    if (!line.synthesized || played < line.samples)
        return;
    m_queue.pop_front();
    releaseOutput();
    Q_EMIT finished(id, false);
    if (!m_queue.empty() && !m_output)
        begin();
}

void EspeakSynthesizer::stopSpeaking()
{
    if (m_queue.empty())
        return;
    std::vector<quint64> ids;
    for (Line& line : m_queue) {
        line.cancelled->store(true);
        ids.push_back(line.id);
    }
    // Cleared before the signals are posted, so isSpeaking() is already false when this returns.
    // Lines that never started are reported as well.
    m_queue.clear();
    releaseOutput();
    QMetaObject::invokeMethod(this, [self = QPointer(this), ids] {
        for (const quint64 id : ids) {
            if (!self)
                return;
            Q_EMIT self->finished(id, true);
        }
    }, Qt::QueuedConnection);
}

} // namespace vimsel::platform
