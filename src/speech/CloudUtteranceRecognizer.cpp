/*
 * Records one utterance and has the cloud transcribe it. append() passes each buffer through one
 * converter that keeps its state into the recorder, finish() drains the converter and starts the
 * upload, and upload() resumes with the answer. It reports only if the object still exists and
 * cancel() has not been called meanwhile.
 */
#include "speech/CloudUtteranceRecognizer.h"

#include "cloud/CloudTranscriber.h"
#include "kit/Graphemes.h"
#include "speech/AudioConverter.h"
#include "speech/ListenerFailure.h"
#include "speech/MainThread.h"
#include "speech/PCMRecorder.h"
#include "store/DiagnosticLog.h"

#include <QPointer>

namespace vimsel {

CloudUtteranceRecognizer::CloudUtteranceRecognizer(CloudTranscriber& cloud, const AudioFormat& format,
                                                   QString language, QObject* parent)
    : UtteranceRecognizer(parent), m_cloud(cloud), m_recorder(std::make_shared<PCMRecorder>()),
      m_language(std::move(language))
{
    m_converter = AudioConverter::create(format, PCMRecorder::format());
    if (!m_converter)
        throw ListenerFailure(QStringLiteral("Vimsel couldn't read the microphone's audio format."));
}

CloudUtteranceRecognizer::~CloudUtteranceRecognizer() = default;

void CloudUtteranceRecognizer::append(const AudioBuffer& buffer)
{
    // The limit is tested before a buffer is added, so the last one may carry the length slightly
    // past maxSeconds. The rate must be above 0 because the duration below divides by it.
    if (m_cancelled || m_seconds >= maxSeconds || buffer.isNull() || !(buffer.format().sampleRate > 0))
        return;
    const auto converted = convert(buffer, *m_converter);
    if (!converted)
        return;
    m_recorder->append(*converted);
    m_seconds += double(buffer.frameLength()) / buffer.format().sampleRate;
}

void CloudUtteranceRecognizer::finish(UtteranceCompletion completion)
{
    if (m_seconds < minSeconds) {
        // ConversationListener::deliverCompleted() looks for the words "no speech" and drops the
        // result quietly; other wording would show the user a failure.
        completion(std::make_exception_ptr(ListenerFailure(QStringLiteral("no speech"))));
        return;
    }
    // The resampler's last frames have to reach the recorder before it is finished, or the end of
    // the utterance would be missing.
    if (const auto rest = flushConverter(*m_converter))
        m_recorder->append(*rest);
    upload(m_recorder->finish(), std::move(completion));
}

QCoro::Task<> CloudUtteranceRecognizer::upload(QByteArray wav, UtteranceCompletion completion)
{
    if (m_cancelled)
        co_return;
    const int upload = ++m_upload;
    // The object may be destroyed during the wait, so what the call needs is taken into locals and
    // self is tested before any member is read again.
    QPointer<CloudUtteranceRecognizer> self(this);
    CloudTranscriber& cloud = m_cloud;
    const QString language = m_language;
    const CloudTranscriber::Outcome outcome = co_await cloud.transcribe(std::move(wav), language, QString());
    // Cancelled, or dropped by the listener: the utterance no longer reports.
    if (!self || self->m_cancelled || self->m_upload != upload)
        co_return;
    if (outcome.text) {
        diagnosticLog(QStringLiteral("hands-free: cloud ears heard %1 characters").arg(Graphemes::count(*outcome.text)));
        completion(*outcome.text);
    } else {
        completion(std::make_exception_ptr(
            ListenerFailure(QStringLiteral("Vimsel Cloud couldn't hear that: ") + outcome.error)));
    }
}

void CloudUtteranceRecognizer::cancel()
{
    // The request already sent is not stopped here; its answer is dropped when upload() resumes,
    // and the completion is not called.
    m_cancelled = true;
    ++m_upload;
}

} // namespace vimsel
