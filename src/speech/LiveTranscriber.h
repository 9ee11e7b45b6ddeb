#pragma once

#include "speech/AudioFormat.h"
#include "speech/MicrophoneEngine.h"
#include "speech/SpeechCapture.h"

#include <QHash>

#include <chrono>
#include <memory>
#include <optional>

namespace vimsel {

class PCMRecorder;

namespace platform {
class SpeechRecognitionService;
}

// A take transcribed on the device through the speech analyzer: microphone
// audio converted to the analyzer's format, live text (committed words and
// the current guess) when asked, and at the end the final text, the take's
// length and, when asked, a 16 kHz WAV recording. One take at a time; the
// instance is reused for every take of its owner. Main thread.
class LiveTranscriber final : public SpeechCapture {
    Q_OBJECT
public:
    explicit LiveTranscriber(platform::SpeechRecognitionService& service, QObject* parent = nullptr);
    ~LiveTranscriber() override;

    QCoro::Task<void> start(QString localeID, QStringList vocabulary, QString deviceUID,
                            CaptureOptions options) override;
    QCoro::Task<Result> finish() override;
    void cancel() override;

    // True once the language's model is installed; any thread.
    static bool installModel(platform::SpeechRecognitionService& service, const QString& localeID);

    qint64 generation() const { return m_generation; }
    bool isRunning() const { return m_take != nullptr; }

    // The most contextual strings handed to the analyzer.
    static constexpr int maxContextualStrings = 100;

    struct Take;

private:
    platform::SpeechRecognitionService& m_service;
    std::optional<MicrophoneEngine::Opened> m_mic;
    std::shared_ptr<Take> m_take;
    std::optional<std::chrono::steady_clock::time_point> m_startedAt;
    QHash<QString, AudioFormat> m_formatCache;
    qint64 m_generation = 0;
    std::shared_ptr<PCMRecorder> m_recorder;
};

} // namespace vimsel
