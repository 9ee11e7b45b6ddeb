#include "speech/SpeechUtteranceRecognizer.h"

#include "platform/SpeechRecognizer.h"
#include "speech/AudioConverter.h"
#include "speech/EngineAudio.h"
#include "speech/ListenerFailure.h"
#include "speech/MainThread.h"
#include "speech/TranscriberError.h"

namespace vimsel {

SpeechUtteranceRecognizer::SpeechUtteranceRecognizer(std::shared_ptr<platform::SpeechRecognizer> recognizer,
                                                     bool onDevice, QObject* parent, int finishLimitMs)
    : UtteranceRecognizer(parent), m_recognizer(std::move(recognizer)), m_finishLimitMs(finishLimitMs)
{
    // Every recogniser here runs on the device; the flag has nothing to switch.
    Q_UNUSED(onDevice);
    QPointer<SpeechUtteranceRecognizer> self(this);
    m_task = m_recognizer->startTask({true, {}}, [self](const platform::SpeechTaskUpdate& update) {
        postToMainThread([self, update] {
            if (self)
                self->handle(update);
        });
    });
}

SpeechUtteranceRecognizer::~SpeechUtteranceRecognizer()
{
    if (m_task)
        m_task->cancel();
}

void SpeechUtteranceRecognizer::append(const AudioBuffer& buffer)
{
    if (m_terminalResult || !m_task || buffer.isNull())
        return;
    if (!m_converter || m_converter->inputFormat() != buffer.format())
        m_converter = AudioConverter::create(buffer.format(), engineAudioFormat(m_recognizer->sampleRate()));
    if (!m_converter)
        return;
    if (const auto converted = convertStreaming(buffer, *m_converter))
        appendToTask(*m_task, *converted);
}

void SpeechUtteranceRecognizer::handle(const platform::SpeechTaskUpdate& update)
{
    if (update.result) {
        m_latestText = update.result->text();
        if (update.result->isFinal)
            m_terminalResult = UtteranceResult(m_latestText);
    } else if (update.error) {
        if (!m_latestText.isEmpty())
            m_terminalResult = UtteranceResult(m_latestText);
        else
            m_terminalResult = UtteranceResult(std::make_exception_ptr(TranscriberError::failed(*update.error)));
    }
    completeIfReady();
}

void SpeechUtteranceRecognizer::finish(UtteranceCompletion completion)
{
    m_completion = std::move(completion);
    if (m_task && m_converter && !m_terminalResult)
        flushToTask(*m_task, *m_converter);
    if (m_task)
        m_task->endAudio();
    completeIfReady();
    if (!m_completion)
        return;
    // An earlier limit keeps running; whichever fires first decides.
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, [this] {
        if (m_terminalResult)
            return;
        if (!m_latestText.isEmpty())
            m_terminalResult = UtteranceResult(m_latestText);
        else
            m_terminalResult = UtteranceResult(std::make_exception_ptr(
                ListenerFailure(QStringLiteral("The recognizer did not return a transcript."))));
        completeIfReady();
    });
    timer->start(m_finishLimitMs);
    m_finishTimeouts.append(timer);
}

void SpeechUtteranceRecognizer::completeIfReady()
{
    if (!m_terminalResult || !m_completion)
        return;
    UtteranceCompletion completion = std::move(m_completion);
    m_completion = nullptr;
    stopTimers();
    m_task.reset();
    completion(*m_terminalResult);
}

void SpeechUtteranceRecognizer::stopTimers()
{
    for (const QPointer<QTimer>& timer : std::as_const(m_finishTimeouts))
        if (timer)
            timer->deleteLater();
    m_finishTimeouts.clear();
}

void SpeechUtteranceRecognizer::cancel()
{
    if (m_task)
        m_task->cancel();
    m_task.reset();
    stopTimers();
    m_completion = nullptr;
}

} // namespace vimsel
