/*
 * Runs one take of live transcription, from the microphone through a converter into a recognition
 * task and back as text. start() builds the tap and the task, updates are posted to the main
 * thread and gathered in a Take, and finish() stops the input and waits for the take's final text.
 * cancel() may come in at any suspension, so m_generation is compared after each wait to see
 * whether the take is still the current one.
 */
#include "speech/LiveTranscriber.h"

#include "platform/FutureWait.h"
#include "platform/SpeechRecognitionService.h"
#include "platform/SpeechRecognizer.h"
#include "speech/AnalyzerResults.h"
#include "speech/AudioConverter.h"
#include "speech/CancellationError.h"
#include "speech/EngineAudio.h"
#include "speech/MainThread.h"
#include "speech/PCMRecorder.h"
#include "speech/TakeTap.h"
#include "speech/TranscriberError.h"

#include <QFuture>
#include <QPointer>
#include <QPromise>

namespace vimsel {

// The analyzer side of one take: its recognition task and the final text.
struct LiveTranscriber::Take {
    std::shared_ptr<platform::SpeechRecognitionTask> task;
    AnalyzerResults results;
    QString committed;
    TextHandler onLiveText;
    QPromise<QString> finalText;
    bool settled = false;
    // Hands on what the tap's converters still hold, once it stopped.
    std::function<void()> flushTap;

    Take() { finalText.start(); }

    // Shares the settled flag with fail(): the first outcome wins, so a cancel after the final
    // text changes nothing, and the promise is finished only once.
    void settle(const QString& text)
    {
        if (settled)
            return;
        settled = true;
        finalText.addResult(text);
        finalText.finish();
    }

    void fail(std::exception_ptr error)
    {
        if (settled)
            return;
        settled = true;
        finalText.setException(error);
        finalText.finish();
    }

    // Main thread.
    void handle(const platform::SpeechTaskUpdate& update)
    {
        if (settled)
            return;
        // The error is checked first because the result is dereferenced below without a check.
        if (update.error) {
            fail(std::make_exception_ptr(TranscriberError::failed(*update.error)));
            return;
        }
        for (const AnalyzerResults::Result& result : results.take(*update.result)) {
            if (result.isFinal) {
                committed += result.text;
                if (onLiveText)
                    onLiveText(committed);
            } else if (onLiveText) {
                // A partial text is shown but not stored, so the next one replaces it: with "Hello
                // " committed, "wor" and then "world" show as "Hello wor" and "Hello world".
                onLiveText(committed + result.text);
            }
        }
        if (update.result->isFinal)
            settle(committed);
    }
};

namespace {

// What the microphone tap works with, fixed when the take starts.
struct TapContext : TakeTap {
    std::unique_ptr<AudioConverter> analyzerConverter;
    std::shared_ptr<platform::SpeechRecognitionTask> task;

    void tap(const AudioBuffer& input)
    {
        if (const auto analysed = convertStreaming(take(input), *analyzerConverter))
            appendToTask(*task, *analysed);
    }

    // Call this only after the tap has stopped, because it drains the same converter that tap()
    // uses.
    void flush()
    {
        TakeTap::flush();
        flushToTask(*task, *analyzerConverter);
    }
};

} // namespace

LiveTranscriber::LiveTranscriber(platform::SpeechRecognitionService& service, QObject* parent)
    : SpeechCapture(parent), m_service(service)
{
}

LiveTranscriber::~LiveTranscriber()
{
    // Stops the microphone and ends a pending finish() with a cancellation.
    cancel();
}

bool LiveTranscriber::installModel(platform::SpeechRecognitionService& service, const QString& localeID)
{
    // Models come with the system's packages: a supported locale is installed.
    if (service.analyzerLocale(localeID).isEmpty())
        throw TranscriberError::unsupportedLanguage(localeID);
    return true;
}

QCoro::Task<void> LiveTranscriber::start(QString localeID, QStringList vocabulary, QString deviceUID,
                                         CaptureOptions options)
{
    // Ends a running take and raises the generation, which also makes an earlier start() that is
    // still waiting give up with CancellationError.
    cancel();
    const qint64 generation = m_generation;
    QPointer<LiveTranscriber> self(this);
    // The pointer is tested first, since the object itself may be gone when the coroutine resumes.
    auto current = [&self, generation] { return self && self->m_generation == generation; };

    const QString supported = m_service.analyzerLocale(localeID);
    const auto recognizer = supported.isEmpty() ? nullptr : m_service.recognizer(supported);
    if (!recognizer)
        throw TranscriberError::unsupportedLanguage(localeID);
    // The cache is keyed by the resolved locale, so the sample rate is checked only the first time
    // a locale is used.
    auto cached = m_formatCache.constFind(supported);
    if (cached == m_formatCache.constEnd()) {
        if (recognizer->sampleRate() <= 0)
            throw TranscriberError::unsupportedLanguage(localeID);
        cached = m_formatCache.insert(supported, engineAudioFormat(recognizer->sampleRate()));
    }
    // Copied before the first suspension, as another start() could insert into the cache meanwhile
    // and invalidate the iterator.
    const AudioFormat analyzerFormat = *cached;

    // Every co_await operand is a named local: g++ 12 builds a lambda or a
    // braced temporary inside a co_await expression in one place and
    // destroys it in another, so a captured shared_ptr loses a reference.
    QCoro::Task<MicrophoneEngine::Opened> opening = MicrophoneEngine::openDevice(deviceUID, 4.0);
    MicrophoneEngine::Opened opened = co_await std::move(opening);
    if (!current())
        throw CancellationError();

    auto context = std::make_shared<TapContext>();
    context->analyzerConverter = AudioConverter::create(opened.format, analyzerFormat);
    if (!context->analyzerConverter)
        throw TranscriberError::noMicrophone();
    std::shared_ptr<PCMRecorder> recorder;
    if (options.recordAudio) {
        recorder = std::make_shared<PCMRecorder>();
        context->recordingConverter = AudioConverter::create(opened.format, PCMRecorder::format());
        context->recorder = recorder;
    }
    m_recorder = recorder;
    context->gain = options.gain;
    context->level = onLevel();

    // The task takes audio from the first buffer on; it is dropped again if
    // the start does not go through.
    auto take = std::make_shared<Take>();
    if (options.liveText)
        take->onLiveText = onLiveText();
    // The callback holds the take weakly, so an update arriving after the take was dropped does
    // nothing.
    std::weak_ptr<Take> weakTake = take;
    const QStringList contextual = vocabulary.mid(0, maxContextualStrings);
    take->task = recognizer->startTask({options.liveText, contextual},
                                       [weakTake](const platform::SpeechTaskUpdate& update) {
                                           // Take has no lock; its text and settled flag are
                                           // touched by updates on the main thread only.
                                           postToMainThread([weakTake, update] {
                                               if (const auto alive = weakTake.lock())
                                                   alive->handle(update);
                                           });
                                       });
    context->task = take->task;

    try {
        MicrophoneInput::TapBlock tap = [context](const AudioBuffer& buffer) { context->tap(buffer); };
        QCoro::Task<void> starting = MicrophoneEngine::start(opened, 1024, std::move(tap));
        co_await std::move(starting);
    } catch (...) {
        // The take is not in m_take yet, so cancel() cannot reach this task and it has to be ended
        // here.
        take->task->cancel();
        throw;
    }
    // A cancel() during the wait found neither this microphone nor this task in the members, so
    // both are stopped here.
    if (!current()) {
        opened.engine->removeTapAndStop();
        take->task->cancel();
        throw CancellationError();
    }
    m_mic = std::move(opened);
    m_startedAt = std::chrono::steady_clock::now();
    // The closure keeps the tap's context, and with it the converters, alive until finish() has
    // drained them.
    take->flushTap = [context] { context->flush(); };
    m_take = std::move(take);
}

QCoro::Task<SpeechCapture::Result> LiveTranscriber::finish()
{
    if (!m_take)
        throw TranscriberError::notRunning();
    const qint64 generation = m_generation;
    QPointer<LiveTranscriber> self(this);
    Result result;
    if (m_startedAt)
        result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - *m_startedAt).count();
    // The order matters: the tap stops first, then the converters are drained into the task, and
    // only then is the audio declared ended, so the last samples still count.
    if (m_mic)
        m_mic->engine->removeTapAndStop();
    m_mic.reset();
    // A local reference keeps the take alive through the wait, even when cancel() resets m_take.
    const std::shared_ptr<Take> take = m_take;
    if (take->flushTap)
        std::exchange(take->flushTap, nullptr)();
    take->task->endAudio();
    QFuture<QString> finalText = take->finalText.future();
    const QString text = co_await platform::waitForFuture(finalText);
    // Checked before any member is touched, because the object may have been destroyed or a new
    // take begun during the wait.
    if (!self || self->m_generation != generation)
        throw CancellationError();
    if (m_recorder)
        result.audio = m_recorder->finish();
    m_take.reset();
    m_startedAt.reset();
    m_recorder.reset();
    result.text = text.trimmed();
    co_return result;
}

void LiveTranscriber::cancel()
{
    // Raised even when nothing is running, since a start() may be waiting for the microphone with
    // no member set.
    ++m_generation;
    if (m_mic)
        m_mic->engine->removeTapAndStop();
    m_mic.reset();
    if (m_take) {
        m_take->task->cancel();
        // Settles the promise so that a finish() waiting on it wakes up; a take already settled
        // keeps its text.
        m_take->fail(std::make_exception_ptr(CancellationError()));
    }
    m_take.reset();
    m_startedAt.reset();
    m_recorder.reset();
}

} // namespace vimsel
