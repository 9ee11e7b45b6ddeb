#pragma once

#include "speech/AnalyzerResults.h"
#include "speech/AudioFormat.h"
#include "speech/UtteranceRecognizer.h"

#include <memory>
#include <optional>

namespace vimsel {

class AudioConverter;

namespace platform {
class SpeechRecognizer;
class SpeechRecognitionTask;
struct SpeechTaskUpdate;
} // namespace platform

// One hands-free utterance on the speech analyzer: the utterance's audio is
// converted to the analyzer's format as it arrives; at the end the text is
// every committed piece followed by the last guess, so words heard but not
// yet made final still count. Serves one utterance; main thread only.
class AnalyzerUtteranceRecognizer final : public UtteranceRecognizer {
    Q_OBJECT
public:
    // Throws ListenerFailure when the input cannot be converted to the
    // analyzer format.
    AnalyzerUtteranceRecognizer(std::shared_ptr<platform::SpeechRecognizer> recognizer,
                                const AudioFormat& inputFormat, const AudioFormat& analyzerFormat,
                                QObject* parent = nullptr);
    ~AnalyzerUtteranceRecognizer() override;

    void append(const AudioBuffer& buffer) override;
    void finish(UtteranceCompletion completion) override;
    void cancel() override;

private:
    void handle(const platform::SpeechTaskUpdate& update);
    void complete(UtteranceResult result);

    std::unique_ptr<platform::SpeechRecognitionTask> m_task;
    std::unique_ptr<AudioConverter> m_converter;
    AudioFormat m_analyzerFormat;
    AnalyzerResults m_results;
    QString m_committed;
    QString m_pending;
    bool m_inputEnded = false;
    bool m_ended = false;
    std::optional<UtteranceResult> m_outcome;
    UtteranceCompletion m_completion;
};

} // namespace vimsel
