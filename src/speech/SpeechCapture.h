#pragma once

#include "speech/CaptureOptions.h"

#include <QByteArray>
#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace vimsel {

// One take of the microphone: start listening, report levels (and words
// heard so far), and on finish hand back the text, the take's length and,
// when asked, its audio as WAV.
//
// Every implementation keeps this contract: start, finish and cancel run on
// the main thread, endAudio on any; start first cancels a take in progress
// and gives up with CancellationError when it was cancelled or restarted
// during one of its waits, releasing what it opened; the microphone is
// opened and started through MicrophoneEngine (1024-frame buffers); finish
// without a running take throws TranscriberError::notRunning;
// MicrophoneEngine::Timeout reaches the caller unchanged.
class SpeechCapture : public QObject {
    Q_OBJECT
public:
    // The level of each captured buffer, 0 to 1; may be called on the
    // audio thread.
    using LevelHandler = std::function<void(float)>;
    // The words heard so far in this take; may be called off the main thread.
    using TextHandler = std::function<void(const QString&)>;

    struct Result {
        QString text;                   // trimmed; empty when nothing is recognised
        double seconds = 0;             // from the moment the microphone ran
        std::optional<QByteArray> audio; // the take as WAV, when recorded
    };

    using QObject::QObject;

    const LevelHandler& onLevel() const { return m_onLevel; }
    void setOnLevel(LevelHandler handler) { m_onLevel = std::move(handler); }
    const TextHandler& onLiveText() const { return m_onLiveText; }
    void setOnLiveText(TextHandler handler) { m_onLiveText = std::move(handler); }

    // Returns once the microphone runs. `deviceUID` empty: the default input.
    virtual QCoro::Task<void> start(QString localeID, QStringList vocabulary, QString deviceUID,
                                    CaptureOptions options) = 0;
    virtual QCoro::Task<Result> finish() = 0;
    // Ends the running take's audio now, from any thread and without the
    // main thread: the microphone stops and the recogniser gets the end of
    // the audio, so that finish() only waits for the text. Does nothing
    // without a running take, once its audio ended, or where the take has
    // nothing to end early.
    virtual void endAudio() {}
    // Abandons the take; a start in progress gives up.
    virtual void cancel() = 0;

private:
    LevelHandler m_onLevel;
    TextHandler m_onLiveText;
};

} // namespace vimsel
