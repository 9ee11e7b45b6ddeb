#pragma once

#include "speech/AudioFormat.h"
#include "speech/CapturedAudio.h"
#include "speech/ConversationSegmenter.h"
#include "speech/MicrophoneEngine.h"
#include "speech/UtteranceRecognizer.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <variant>

namespace vimsel {

class CloudTranscriber;
class InputWatchToken;

namespace platform {
class SpeechRecognitionService;
class SpeechRecognizer;
} // namespace platform

// Hands-free listening: keeps the microphone open, cuts the speech into
// utterances with the energy segmenter, notices talking over the
// assistant, gives each utterance its own recogniser (with the audio just
// before its start), and delivers the texts in the order they were spoken.
// Main thread.
class ConversationListener : public QObject {
    Q_OBJECT
public:
    struct Event {
        enum class Kind { Utterance, Level, Failed, Started, BargeIn };
        Kind kind;
        QString text;    // Utterance, Failed
        float level = 0; // Level

        bool operator==(const Event&) const = default;
        static Event utterance(QString t) { return {Kind::Utterance, std::move(t), 0}; }
        static Event levelEvent(float l) { return {Kind::Level, {}, l}; }
        static Event failed(QString t) { return {Kind::Failed, std::move(t), 0}; }
        static Event started() { return {Kind::Started, {}, 0}; }
        static Event bargeIn() { return {Kind::BargeIn, {}, 0}; }
    };

    // Makes the recogniser of one utterance; replaces the backends (tests).
    using RecognizerFactory = std::function<std::unique_ptr<UtteranceRecognizer>(const AudioFormat& input)>;

    struct Services {
        platform::SpeechRecognitionService* speech = nullptr;
        CloudTranscriber* cloud = nullptr;
        RecognizerFactory recognizerFactory;
        // Whether to put the sound server's echo canceller in front of the
        // microphone. It only removes what plays through its reference sink
        // (echoReferenceSink()).
        bool echoCancelling = false;
    };

    explicit ConversationListener(Services services, QObject* parent = nullptr);
    ~ConversationListener() override;

    std::function<void(const Event&)> onEvent;
    bool assistantSpeaking = false;

    // Starts listening (restarting when already listening). Never throws:
    // failures arrive as Failed events, cancellation as nothing.
    QCoro::Task<void> start(QString language, QString deviceUID, std::optional<QString> cloudLanguage);
    void stop();

    bool isListening() const { return m_mic.has_value(); }
    int generation() const { return m_generation; }
    // Where the assistant's voice should play for its echo to be removed;
    // empty without an echo canceller.
    QString echoReferenceSink() const;

    // The per-chunk step of the tap, on the main thread.
    void handle(const std::shared_ptr<const CapturedAudio>& chunk, int generation);

    static QString handsFreeMessage(const std::exception& error);
    static QString microphoneSuggestion();
    static QString missingMicrophoneMessage(const QString& uid);

private:
    struct Backend {
        enum class Kind { Speech, Analyzer, Cloud } kind;
        std::shared_ptr<platform::SpeechRecognizer> recognizer;
        bool onDevice = true;
        AudioFormat analyzerFormat;
        QString language;
    };
    struct EchoState;

    QCoro::Task<Backend> resolveBackend(QString language, std::optional<QString> cloudLanguage);
    std::unique_ptr<UtteranceRecognizer> makeRecognizer();
    void appendPreRoll(const std::shared_ptr<const CapturedAudio>& chunk);
    void deliverCompleted();
    void checkSelectedDevice();
    void emitEvent(const Event& event);
    void releaseEcho();

    Services m_services;
    std::optional<MicrophoneEngine::Opened> m_mic;
    std::optional<Backend> m_backend;
    ConversationSegmenter m_segmenter;
    QString m_selectedDeviceUID;
    std::unique_ptr<InputWatchToken> m_inputWatch;
    std::shared_ptr<EchoState> m_echo;
    int m_generation = 0;
    double m_levelElapsed = 0;
    double m_digitalSilenceDuration = 0;
    bool m_reportedDigitalSilence = false;
    std::deque<std::shared_ptr<const CapturedAudio>> m_preRoll;
    double m_preRollDuration = 0;
    std::unique_ptr<UtteranceRecognizer> m_activeRecognizer;
    std::map<int, std::unique_ptr<UtteranceRecognizer>> m_finishingRecognizers;
    std::map<int, UtteranceResult> m_completedUtterances;
    int m_nextSequence = 0;
    int m_nextSequenceToDeliver = 0;
};

} // namespace vimsel
