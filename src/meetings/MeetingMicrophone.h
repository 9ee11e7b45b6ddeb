#pragma once

#include "speech/AudioFormat.h"
#include "speech/MicrophoneEngine.h"

#include <QCoroTask>
#include <QString>

namespace vimsel {

// The user's side of a meeting: the chosen input, opened and started in
// two steps so that a stop can overtake a start between them.
class MeetingMicrophone {
public:
    static constexpr qsizetype bufferFrames = 4096;

    virtual ~MeetingMicrophone() = default;
    // The device with that id (empty: the default input); the format its
    // buffers come in. Throws the speech area's microphone errors.
    virtual QCoro::Task<AudioFormat> open(QString deviceUID) = 0;
    // Hands buffers of `bufferFrames` to `tap` on the capture thread. Throws.
    virtual QCoro::Task<void> start(MicrophoneInput::TapBlock tap) = 0;
    // Stops and lets the device go; harmless when not open.
    virtual void stop() = 0;
};

// The microphone through the speech area's engine: each step on a thread
// of its own within 4 s.
class EngineMicrophone final : public MeetingMicrophone {
public:
    ~EngineMicrophone() override;

    QCoro::Task<AudioFormat> open(QString deviceUID) override;
    QCoro::Task<void> start(MicrophoneInput::TapBlock tap) override;
    void stop() override;

private:
    std::optional<MicrophoneEngine::Opened> m_opened;
};

} // namespace vimsel
