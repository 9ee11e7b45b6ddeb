/*
 * Feeds one utterance's converted audio to a recognition task and gathers the results into one
 * text or error. Updates are posted to the main thread, where handle collects final pieces and the
 * latest guess until the task fails or ends. That end and finish can come in either order: the
 * outcome is kept, and whichever comes second leads to the completion being called.
 */
#include "speech/AnalyzerUtteranceRecognizer.h"

#include "platform/SpeechRecognizer.h"
#include "speech/AudioConverter.h"
#include "speech/CancellationError.h"
#include "speech/EngineAudio.h"
#include "speech/ListenerFailure.h"
#include "speech/MainThread.h"
#include "speech/TranscriberError.h"

#include <QPointer>

namespace vimsel {

AnalyzerUtteranceRecognizer::AnalyzerUtteranceRecognizer(std::shared_ptr<platform::SpeechRecognizer> recognizer,
                                                         const AudioFormat& inputFormat,
                                                         const AudioFormat& analyzerFormat, QObject* parent)
    : UtteranceRecognizer(parent), m_analyzerFormat(analyzerFormat)
{
    // A missing recognizer takes the same path as a failed converter, so startTask below has one
    // to work on.
    m_converter = recognizer ? AudioConverter::create(inputFormat, analyzerFormat) : nullptr;
    if (!m_converter)
        throw ListenerFailure(QStringLiteral("Vimsel couldn't prepare on-device speech recognition."));
    // An update may arrive after this object is gone; the pointer is then null and the update is
    // dropped.
    QPointer<AnalyzerUtteranceRecognizer> self(this);
    m_task = recognizer->startTask({true, {}}, [self](const platform::SpeechTaskUpdate& update) {
        postToMainThread([self, update] {
            if (self)
                self->handle(update);
        });
    });
}

AnalyzerUtteranceRecognizer::~AnalyzerUtteranceRecognizer()
{
    if (m_task)
        m_task->cancel();
}

void AnalyzerUtteranceRecognizer::append(const AudioBuffer& buffer)
{
    if (m_inputEnded || !m_task)
        return;
    if (const auto converted = convertStreaming(buffer, *m_converter))
        appendToTask(*m_task, *converted);
}

void AnalyzerUtteranceRecognizer::handle(const platform::SpeechTaskUpdate& update)
{
    if (m_ended)
        return;
    if (update.error) {
        m_ended = true;
        complete(std::make_exception_ptr(TranscriberError::failed(*update.error)));
        return;
    }
    for (const AnalyzerResults::Result& result : m_results.take(*update.result)) {
        if (result.isFinal) {
            m_committed += result.text;
            // The final piece replaces the guess for the same words, which would otherwise count
            // twice.
            m_pending.clear();
        } else {
            m_pending = result.text;
        }
    }
    if (update.result->isFinal) {
        m_ended = true;
        complete(m_committed + m_pending);
    }
}

void AnalyzerUtteranceRecognizer::complete(UtteranceResult result)
{
    // The first outcome wins.
    if (m_outcome)
        return;
    m_outcome = std::move(result);
    if (m_completion) {
        // Taken out of the member before the call, so a completion that calls back into this
        // object is not run again.
        UtteranceCompletion completion = std::move(m_completion);
        m_completion = nullptr;
        completion(*m_outcome);
    }
}

void AnalyzerUtteranceRecognizer::finish(UtteranceCompletion completion)
{
    // What the converter still holds must reach the task before endAudio; a second finish does not
    // flush again.
    if (m_task && m_converter && !m_inputEnded)
        flushToTask(*m_task, *m_converter);
    m_inputEnded = true;
    if (m_task)
        m_task->endAudio();
    if (m_outcome) {
        // The task ended before the input did; report it on a later turn.
        UtteranceResult outcome = *m_outcome;
        postToMainThread([completion = std::move(completion), outcome] { completion(outcome); });
        return;
    }
    m_completion = std::move(completion);
}

void AnalyzerUtteranceRecognizer::cancel()
{
    m_inputEnded = true;
    if (m_task)
        m_task->cancel();
    m_task.reset();
    if (m_ended)
        return;
    // Updates already posted are ignored by handle from here on.
    m_ended = true;
    // A finish that came first still gets its one call: the text so far.
    if (m_completion) {
        UtteranceResult heard(m_committed + m_pending);
        m_outcome = heard;
        postToMainThread([completion = std::move(m_completion), heard] { completion(heard); });
        m_completion = nullptr;
    }
}

} // namespace vimsel
