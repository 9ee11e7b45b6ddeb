#include "speech/RecognizerTranscriber.h"

#include "platform/FutureWait.h"
#include "platform/SpeechRecognitionService.h"
#include "platform/SpeechRecognizer.h"
#include "speech/AudioConverter.h"
#include "speech/CancellationError.h"
#include "speech/EngineAudio.h"
#include "speech/MainThread.h"
#include "speech/OnDeviceSpeech.h"
#include "speech/PCMRecorder.h"
#include "speech/RecognitionResults.h"
#include "speech/TakeTap.h"
#include "speech/TranscriberError.h"
#include "store/DiagnosticLog.h"

#include <QPointer>

#include <mutex>

namespace vimsel {

// Hands the current recognition task to the microphone tap.
class RecognizerTranscriber::RequestSink {
public:
    void set(std::shared_ptr<platform::SpeechRecognitionTask> task)
    {
        std::lock_guard lock(m_mutex);
        m_task = std::move(task);
    }
    std::shared_ptr<platform::SpeechRecognitionTask> current() const
    {
        std::lock_guard lock(m_mutex);
        return m_task;
    }

private:
    mutable std::mutex m_mutex;
    std::shared_ptr<platform::SpeechRecognitionTask> m_task;
};

// The end of a take's audio, once: the microphone stops, what the tap's
// converters still hold goes on, and the current task gets the end of its
// audio. The main thread and whichever thread ends the audio early share it.
class RecognizerTranscriber::AudioEnd {
public:
    AudioEnd(std::shared_ptr<MicrophoneInput> mic, std::function<void()> flushTap, std::shared_ptr<RequestSink> sink,
             std::function<Clock::time_point()> clock)
        : m_mic(std::move(mic)), m_flushTap(std::move(flushTap)), m_sink(std::move(sink)), m_clock(std::move(clock))
    {
    }

    void end()
    {
        std::lock_guard lock(m_mutex);
        if (m_ended)
            return;
        m_ended = true;
        m_endedAt = m_clock();
        m_mic->removeTapAndStop();
        m_flushTap();
        if (m_sink)
            if (const auto task = m_sink->current())
                task->endAudio();
    }

    // A cancelled take: the microphone stops and nothing is handed on.
    void abandon()
    {
        std::lock_guard lock(m_mutex);
        m_ended = true;
        m_mic->removeTapAndStop();
    }

    // Runs `work` unless the audio ended, with no end in between.
    void whileRunning(const std::function<void()>& work)
    {
        std::lock_guard lock(m_mutex);
        if (!m_ended)
            work();
    }

    std::optional<Clock::time_point> endedAt() const
    {
        std::lock_guard lock(m_mutex);
        return m_ended ? std::optional(m_endedAt) : std::nullopt;
    }

private:
    mutable std::mutex m_mutex;
    bool m_ended = false;
    Clock::time_point m_endedAt;
    const std::shared_ptr<MicrophoneInput> m_mic;
    const std::function<void()> m_flushTap;
    const std::shared_ptr<RequestSink> m_sink;
    const std::function<Clock::time_point()> m_clock;
};

namespace {

struct TapContext : TakeTap {
    std::unique_ptr<AudioConverter> engineConverter;
    std::shared_ptr<RecognizerTranscriber::RequestSink> sink;

    void processTapBuffer(const AudioBuffer& input)
    {
        const AudioBuffer buffer = take(input);
        if (sink && engineConverter) {
            // Converted even while no task is current, so the converter's
            // state stays continuous across rotations.
            const auto converted = convertStreaming(buffer, *engineConverter);
            if (const auto task = sink->current(); task && converted)
                appendToTask(*task, *converted);
        }
    }

    void flush()
    {
        TakeTap::flush();
        if (sink && engineConverter)
            if (const auto task = sink->current())
                flushToTask(*task, *engineConverter);
    }
};

} // namespace

RecognizerTranscriber::RecognizerTranscriber(platform::SpeechRecognitionService& service, QObject* parent,
                                             int finalTextLimitMs, std::function<Clock::time_point()> clock)
    : SpeechCapture(parent), m_service(service), m_finalTextLimitMs(finalTextLimitMs), m_clock(std::move(clock)),
      m_rotatedAt(m_clock())
{
}

RecognizerTranscriber::~RecognizerTranscriber()
{
    stopEverything();
}

QCoro::Task<void> RecognizerTranscriber::start(QString localeID, QStringList vocabulary, QString deviceUID,
                                               CaptureOptions options)
{
    stopEverything();
    const qint64 generation = m_generation;
    QPointer<RecognizerTranscriber> self(this);
    auto current = [&self, generation] { return self && self->m_generation == generation; };

    std::shared_ptr<platform::SpeechRecognizer> recognizer;
    // Every co_await operand is a named local: g++ 12 builds a lambda or a
    // braced temporary inside a co_await expression in one place and
    // destroys it in another, so a captured shared_ptr loses a reference.
    try {
        QCoro::Task<std::shared_ptr<platform::SpeechRecognizer>> lookup = onDeviceRecognizer(m_service, localeID);
        recognizer = co_await std::move(lookup);
    } catch (const std::exception& error) {
        if (!options.recordAudio)
            throw;
        diagnosticLog(QStringLiteral("dictation: no on-device recognizer (") + errorDescription(error)
                      + QStringLiteral("); recording for Vimsel Cloud"));
    }
    if (!current())
        throw CancellationError();

    QCoro::Task<MicrophoneEngine::Opened> opening = MicrophoneEngine::openDevice(deviceUID, 4.0);
    MicrophoneEngine::Opened opened = co_await std::move(opening);
    if (!current())
        throw CancellationError();

    auto context = std::make_shared<TapContext>();
    context->gain = options.gain;
    context->level = onLevel();
    std::shared_ptr<PCMRecorder> recorder;
    if (options.recordAudio) {
        recorder = std::make_shared<PCMRecorder>();
        context->recorder = recorder;
        context->recordingConverter = AudioConverter::create(opened.format, PCMRecorder::format());
    }
    std::shared_ptr<RequestSink> sink;
    if (recognizer) {
        sink = std::make_shared<RequestSink>();
        context->sink = sink;
        context->engineConverter = AudioConverter::create(opened.format, engineAudioFormat(recognizer->sampleRate()));
        if (!context->engineConverter)
            throw TranscriberError::noMicrophone();
    }

    MicrophoneInput::TapBlock tap = [context](const AudioBuffer& buffer) { context->processTapBuffer(buffer); };
    QCoro::Task<void> starting = MicrophoneEngine::start(opened, 1024, std::move(tap));
    co_await std::move(starting);
    if (!current()) {
        opened.engine->removeTapAndStop();
        throw CancellationError();
    }
    m_mic = std::move(opened);
    m_recognizer = std::move(recognizer);
    m_sink = std::move(sink);
    m_recorder = std::move(recorder);
    m_vocabulary = vocabulary.mid(0, maxContextualStrings);
    m_liveText = options.liveText;
    m_rotations = 0;
    m_reportedStop = false;
    m_startedAt = m_clock();
    startRecognitionTask(QString(), generation);
    // Last: an early end finds the first task in place.
    std::lock_guard lock(m_audioEndLock);
    m_audioEnd = std::make_shared<AudioEnd>(m_mic->engine, [context] { context->flush(); }, m_sink, m_clock);
}

void RecognizerTranscriber::startRecognitionTask(const QString& prefix, qint64 generation)
{
    if (!m_recognizer || !m_sink)
        return;
    QPointer<RecognizerTranscriber> self(this);
    auto results = std::make_shared<RecognitionResults>(
        prefix, m_liveText ? onLiveText() : TextHandler(), [self, generation] {
            postToMainThread([self, generation] {
                if (self)
                    self->rotate(generation);
            });
        });
    std::weak_ptr<RecognitionResults> weak = results;
    std::shared_ptr<platform::SpeechRecognitionTask> task =
        m_recognizer->startTask({true, m_vocabulary, true}, [weak](const platform::SpeechTaskUpdate& update) {
            if (const auto alive = weak.lock())
                alive->handle(update);
        });
    m_sink->set(task);
    m_task = std::move(task);
    m_results = std::move(results);
    m_rotatedAt = m_clock();
}

void RecognizerTranscriber::rotate(qint64 generation)
{
    if (generation != m_generation || !m_mic || !m_results || !m_audioEnd)
        return;
    // Once the audio ended, the ended task's text is the rest of the take.
    m_audioEnd->whileRunning([this, generation] { rotateRunning(generation); });
}

void RecognizerTranscriber::rotateRunning(qint64 generation)
{
    const bool lastedLongEnough = m_clock() - m_rotatedAt > std::chrono::seconds(1);
    if (m_rotations < maxRotations && lastedLongEnough) {
        ++m_rotations;
        startRecognitionTask(m_results->combinedText(), generation);
        return;
    }
    // The rest of the take is not recognised; say so rather than lose it unseen.
    if (!m_reportedStop) {
        m_reportedStop = true;
        diagnosticLog(QStringLiteral("dictation: recognition stopped early (%1); the rest of the take is %2")
                          .arg(lastedLongEnough ? QStringLiteral("%1 restarts").arg(m_rotations)
                                                : QStringLiteral("a task ended within 1 s"),
                               m_recorder ? QStringLiteral("recorded but not transcribed")
                                          : QStringLiteral("not transcribed")));
    }
    m_sink->set(nullptr);
}

QCoro::Task<SpeechCapture::Result> RecognizerTranscriber::finish()
{
    if (!m_mic)
        throw TranscriberError::notRunning();
    const qint64 generation = m_generation;
    QPointer<RecognizerTranscriber> self(this);
    Result result;
    m_audioEnd->end();
    if (m_startedAt)
        result.seconds =
            std::chrono::duration<double>(m_audioEnd->endedAt().value_or(m_clock()) - *m_startedAt).count();
    m_mic.reset();
    QString text;
    if (const std::shared_ptr<RecognitionResults> results = m_results) {
        QFuture<QString> finalText = results->wait(m_finalTextLimitMs);
        text = co_await platform::waitForFuture(finalText);
    }
    if (!self || self->m_generation != generation)
        throw CancellationError();
    if (m_recorder)
        result.audio = m_recorder->finish();
    if (m_task)
        m_task->cancel();
    clearTake();
    result.text = text.trimmed();
    co_return result;
}

void RecognizerTranscriber::endAudio()
{
    std::shared_ptr<AudioEnd> end;
    {
        std::lock_guard lock(m_audioEndLock);
        end = m_audioEnd;
    }
    if (end)
        end->end();
}

void RecognizerTranscriber::stopEverything()
{
    ++m_generation;
    if (m_audioEnd)
        m_audioEnd->abandon();
    m_mic.reset();
    if (m_task)
        m_task->cancel();
    if (m_results)
        m_results->giveUp();
    clearTake();
}

void RecognizerTranscriber::clearTake()
{
    {
        std::lock_guard lock(m_audioEndLock);
        m_audioEnd.reset();
    }
    m_recognizer.reset();
    if (m_sink)
        m_sink->set(nullptr);
    m_sink.reset();
    m_task.reset();
    m_results.reset();
    m_recorder.reset();
    m_startedAt.reset();
}

} // namespace vimsel
