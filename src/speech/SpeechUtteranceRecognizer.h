#pragma once

#include "speech/UtteranceRecognizer.h"

#include <QList>
#include <QPointer>
#include <QTimer>

#include <memory>
#include <optional>

namespace vimsel {

class AudioConverter;

namespace platform {
class SpeechRecognizer;
class SpeechRecognitionTask;
struct SpeechTaskUpdate;
} // namespace platform

// One hands-free utterance on the on-device recogniser: a recognition task
// with partial results, started at once. Completes with the final text, with
// the text heard so far when the task fails or no final text comes within
// the finish limit, or with the task's error when nothing was heard.
class SpeechUtteranceRecognizer final : public UtteranceRecognizer {
    Q_OBJECT
public:
    SpeechUtteranceRecognizer(std::shared_ptr<platform::SpeechRecognizer> recognizer, bool onDevice,
                              QObject* parent = nullptr, int finishLimitMs = 3000);
    ~SpeechUtteranceRecognizer() override;

    void append(const AudioBuffer& buffer) override;
    void finish(UtteranceCompletion completion) override;
    void cancel() override;

private:
    void handle(const platform::SpeechTaskUpdate& update);
    void completeIfReady();
    void stopTimers();

    std::shared_ptr<platform::SpeechRecognizer> m_recognizer;
    std::unique_ptr<platform::SpeechRecognitionTask> m_task;
    std::unique_ptr<AudioConverter> m_converter;
    QString m_latestText;
    std::optional<UtteranceResult> m_terminalResult;
    UtteranceCompletion m_completion;
    QList<QPointer<QTimer>> m_finishTimeouts;
    int m_finishLimitMs;
};

} // namespace vimsel
