#pragma once

#include "speech/MicrophoneEngine.h"
#include "speech/PCMRecorder.h"
#include "speech/SpeechCapture.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace vimsel {

// A take without recognition: records the microphone as 16 kHz WAV for
// cloud transcription while reporting levels. Main thread.
class MicrophoneCapture : public SpeechCapture {
    Q_OBJECT
public:
    using SpeechCapture::SpeechCapture;
    ~MicrophoneCapture() override;

    // Always records; the locale, vocabulary and liveText are not used.
    QCoro::Task<void> start(QString localeID, QStringList vocabulary, QString deviceUID,
                            CaptureOptions options) override;
    QCoro::Task<Result> finish() override;
    void cancel() override { teardown(); }

    bool isRunning() const { return m_mic.has_value(); }
    int generation() const { return m_generation; }

private:
    void teardown();

    std::optional<MicrophoneEngine::Opened> m_mic;
    std::shared_ptr<PCMRecorder> m_recorder;
    // Records what the tap's converter still holds, once it stopped.
    std::function<void()> m_flushTap;
    std::optional<std::chrono::steady_clock::time_point> m_startedAt;
    int m_generation = 0;
};

} // namespace vimsel
