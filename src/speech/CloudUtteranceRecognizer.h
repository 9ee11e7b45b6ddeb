#pragma once

#include "speech/UtteranceRecognizer.h"

#include <QCoroTask>

#include <memory>

namespace vimsel {

class AudioConverter;
struct AudioFormat;
class CloudTranscriber;
class PCMRecorder;

// One hands-free utterance sent to cloud transcription: the audio is
// recorded as 16 kHz mono 16-bit (at most 90 s) and uploaded as a WAV file
// when the utterance ends. Main thread.
class CloudUtteranceRecognizer final : public UtteranceRecognizer {
    Q_OBJECT
public:
    static constexpr double maxSeconds = 90.0;
    static constexpr double minSeconds = 0.5;

    // Throws ListenerFailure when the microphone's format cannot be converted.
    CloudUtteranceRecognizer(CloudTranscriber& cloud, const AudioFormat& format, QString language,
                             QObject* parent = nullptr);
    ~CloudUtteranceRecognizer() override;

    void append(const AudioBuffer& buffer) override;
    void finish(UtteranceCompletion completion) override;
    void cancel() override;

    double seconds() const { return m_seconds; }

private:
    QCoro::Task<> upload(QByteArray wav, UtteranceCompletion completion);

    CloudTranscriber& m_cloud;
    std::unique_ptr<AudioConverter> m_converter;
    std::shared_ptr<PCMRecorder> m_recorder;
    const QString m_language;
    double m_seconds = 0;
    bool m_cancelled = false;
    int m_upload = 0;
};

} // namespace vimsel
