#include "platform/speechrec/PocketSphinxTask.h"

#include "platform/speechrec/EngineThreads.h"
#include "platform/speechrec/PocketSphinxModel.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <utility>
#include <vector>

#include <pocketsphinx.h>

namespace vimsel::platform {

namespace {
// The block size of the engine's own continuous decoder: voice-detector
// transitions are read after each block, which keeps our phrase cuts the
// same. Audio is decoded as it comes, whatever its size: the engine's result
// does not depend on how its input is cut.
constexpr std::size_t blockSamples = 2048;

bool isFiller(const char* word)
{
    return !word || word[0] == '<' || word[0] == '[' || word[0] == '+';
}

// "a(2)" is the second pronunciation of "a".
QString plainWord(const char* word)
{
    QString text = QString::fromUtf8(word);
    const qsizetype paren = text.indexOf(QLatin1Char('('));
    if (paren > 0 && text.endsWith(QLatin1Char(')')))
        text.truncate(paren);
    return text;
}
} // namespace

struct PocketSphinxTask::State {
    std::shared_ptr<PocketSphinxModel> model;
    SpeechTaskOptions options;
    SpeechTaskHandler handler;

    std::mutex mutex;
    std::condition_variable wake;
    // Held while the handler runs, so that cancel() returning means no more
    // calls; recursive because a handler may cancel its own task.
    std::recursive_mutex handlerMutex;
    std::deque<std::vector<std::int16_t>> queue;
    bool ended = false;
    bool cancelled = false;
    std::atomic<qint64> progress{0};

    // Decoding thread only.
    SpeechTaskResult result;
    qint64 samplesSinceGuess = 0;
    bool uttStarted = false;
    // Samples of the current block decoded so far.
    std::size_t inBlock = 0;

    bool isCancelled()
    {
        std::lock_guard lock(mutex);
        return cancelled;
    }

    void report(const SpeechTaskUpdate& update)
    {
        std::lock_guard guard(handlerMutex);
        if (!isCancelled() && handler)
            handler(update);
    }

    void run();
    // Decodes `count` samples, reading the voice detector at each block's end.
    void decode(ps_decoder_t* decoder, const std::int16_t* samples, std::size_t count);
    // Commits the phrase that ended or goes on guessing, after a block.
    void readVoiceDetector(ps_decoder_t* decoder, std::size_t count);
    void commit(ps_decoder_t* decoder);
};

void PocketSphinxTask::State::commit(ps_decoder_t* decoder)
{
    ps_end_utt(decoder);
    const char* hyp = ps_get_hyp(decoder, nullptr);
    RecognizedPhrase phrase;
    phrase.text = QString::fromUtf8(hyp ? hyp : "").simplified();
    const double rate = model->frameRate();
    for (ps_seg_t* seg = ps_seg_iter(decoder); seg; seg = ps_seg_next(seg)) {
        const char* word = ps_seg_word(seg);
        if (isFiller(word))
            continue;
        int startFrame = 0;
        int endFrame = 0;
        ps_seg_frames(seg, &startFrame, &endFrame);
        phrase.words.append({plainWord(word), startFrame / rate,
                             std::max(0, endFrame - startFrame + 1) / rate});
    }
    if (!phrase.text.isEmpty())
        result.phrases.append(phrase);
    result.partial.clear();
}

void PocketSphinxTask::State::decode(ps_decoder_t* decoder, const std::int16_t* samples, std::size_t count)
{
    while (count > 0) {
        const std::size_t piece = std::min(count, blockSamples - inBlock);
        ps_process_raw(decoder, samples, piece, FALSE, FALSE);
        progress += qint64(piece);
        samples += piece;
        count -= piece;
        inBlock += piece;
        if (inBlock == blockSamples) {
            inBlock = 0;
            readVoiceDetector(decoder, blockSamples);
        }
    }
}

void PocketSphinxTask::State::readVoiceDetector(ps_decoder_t* decoder, std::size_t count)
{
    const bool inSpeech = ps_get_in_speech(decoder);
    if (inSpeech && !uttStarted) {
        uttStarted = true;
        samplesSinceGuess = 0;
    }
    if (!inSpeech && uttStarted) {
        const qsizetype before = result.phrases.size();
        const bool hadGuess = !result.partial.isEmpty();
        commit(decoder);
        ps_start_utt(decoder);
        uttStarted = false;
        if (result.phrases.size() != before || hadGuess)
            report({result, std::nullopt});
        return;
    }
    if (uttStarted && options.partialResults) {
        samplesSinceGuess += qint64(count);
        // A guess every quarter second is plenty for live text and keeps the
        // backtrace off the decoding path most of the time.
        if (samplesSinceGuess >= 4000) {
            samplesSinceGuess = 0;
            const char* hyp = ps_get_hyp(decoder, nullptr);
            const QString guess = QString::fromUtf8(hyp ? hyp : "").simplified();
            if (guess != result.partial) {
                result.partial = guess;
                report({result, std::nullopt});
            }
        }
    }
}

void PocketSphinxTask::State::run()
{
    ps_decoder_t* decoder = model->lease(options.finishQuickly);
    if (!decoder) {
        report({std::nullopt, QStringLiteral("the speech model for %1 could not be loaded")
                                  .arg(model->localeId())});
        return;
    }
    progress += 1;
    ps_start_stream(decoder);
    ps_start_utt(decoder);
    bool finished = false;
    while (true) {
        std::vector<std::int16_t> chunk;
        {
            std::unique_lock lock(mutex);
            wake.wait(lock, [&] { return cancelled || ended || !queue.empty(); });
            if (cancelled)
                break;
            if (queue.empty()) { // ended, and everything was decoded
                finished = true;
                break;
            }
            chunk = std::move(queue.front());
            queue.pop_front();
        }
        decode(decoder, chunk.data(), chunk.size());
    }
    if (finished) {
        // The last block, short of its size, ends like a whole one.
        if (inBlock > 0)
            readVoiceDetector(decoder, std::exchange(inBlock, 0));
        if (uttStarted)
            commit(decoder);
        else
            ps_end_utt(decoder);
        result.partial.clear();
        result.isFinal = true;
        report({result, std::nullopt});
    } else {
        ps_end_utt(decoder);
    }
    model->giveBack(decoder, options.finishQuickly);
}

PocketSphinxTask::PocketSphinxTask(std::shared_ptr<PocketSphinxModel> model,
                                   SpeechTaskOptions options, SpeechTaskHandler handler)
    : m_state(std::make_shared<State>())
{
    m_state->model = std::move(model);
    m_state->options = std::move(options);
    m_state->handler = std::move(handler);
    EngineThreads::start([state = m_state] { state->run(); });
}

PocketSphinxTask::~PocketSphinxTask()
{
    bool ended = false;
    {
        std::lock_guard lock(m_state->mutex);
        ended = m_state->ended;
    }
    if (!ended)
        cancel();
}

void PocketSphinxTask::append(std::span<const std::int16_t> samples)
{
    if (samples.empty())
        return;
    std::lock_guard lock(m_state->mutex);
    if (m_state->ended || m_state->cancelled)
        return;
    m_state->queue.emplace_back(samples.begin(), samples.end());
    m_state->wake.notify_all();
}

void PocketSphinxTask::endAudio()
{
    std::lock_guard lock(m_state->mutex);
    m_state->ended = true;
    m_state->wake.notify_all();
}

qint64 PocketSphinxTask::progress() const
{
    return m_state->progress;
}

void PocketSphinxTask::cancel()
{
    std::lock_guard guard(m_state->handlerMutex);
    std::lock_guard lock(m_state->mutex);
    m_state->cancelled = true;
    m_state->queue.clear();
    m_state->wake.notify_all();
}

} // namespace vimsel::platform
