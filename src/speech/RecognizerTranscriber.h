#pragma once

#include "speech/MicrophoneEngine.h"
#include "speech/SpeechCapture.h"

#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace vimsel {

class PCMRecorder;
class RecognitionResults;

namespace platform {
class SpeechRecognitionService;
class SpeechRecognizer;
class SpeechRecognitionTask;
} // namespace platform

// A dictation take on the on-device speech recogniser. When a recognition
// task ends while the take still runs, a new one starts with the text so far
// as its prefix (a rotation, at most 30 per take and never for a task that
// lasted a second or less). Without an on-device recogniser a take that asked
// for its audio goes on as a plain recording for cloud transcription. The
// microphone tap hands each buffer to the current task through a locked
// request sink and never waits for the main thread. The take's audio ends
// once, on finish or earlier through endAudio(); no rotation follows it.
// Main thread, but endAudio().
class RecognizerTranscriber final : public SpeechCapture {
    Q_OBJECT
public:
    using Clock = std::chrono::steady_clock;

    static constexpr int maxRotations = 30;
    static constexpr int maxContextualStrings = 100;

    RecognizerTranscriber(platform::SpeechRecognitionService& service, QObject* parent = nullptr,
                          int finalTextLimitMs = 4000, std::function<Clock::time_point()> clock = Clock::now);
    ~RecognizerTranscriber() override;

    QCoro::Task<void> start(QString localeID, QStringList vocabulary, QString deviceUID,
                            CaptureOptions options) override;
    QCoro::Task<Result> finish() override;
    void cancel() override { stopEverything(); }
    void endAudio() override;

    qint64 generation() const { return m_generation; }
    int rotations() const { return m_rotations; }
    bool isRunning() const { return m_mic.has_value(); }

    class RequestSink;
    class AudioEnd;

private:
    void stopEverything();
    void clearTake();
    void startRecognitionTask(const QString& prefix, qint64 generation);
    void rotate(qint64 generation);
    void rotateRunning(qint64 generation);

    platform::SpeechRecognitionService& m_service;
    int m_finalTextLimitMs;
    std::function<Clock::time_point()> m_clock;

    std::optional<MicrophoneEngine::Opened> m_mic;
    // The running take's end, also read by endAudio() on other threads.
    std::shared_ptr<AudioEnd> m_audioEnd;
    mutable std::mutex m_audioEndLock;
    std::shared_ptr<platform::SpeechRecognizer> m_recognizer;
    std::shared_ptr<RequestSink> m_sink;
    std::shared_ptr<platform::SpeechRecognitionTask> m_task;
    std::shared_ptr<RecognitionResults> m_results;
    std::shared_ptr<PCMRecorder> m_recorder;
    std::optional<Clock::time_point> m_startedAt;
    QStringList m_vocabulary;
    bool m_liveText = false;
    int m_rotations = 0;
    Clock::time_point m_rotatedAt;
    qint64 m_generation = 0;
    bool m_reportedStop = false;
};

} // namespace vimsel
