#pragma once

#include "speech/AudioBuffer.h"
#include "speech/AudioFormat.h"
#include "speech/DescribedError.h"

#include <QAudioDevice>

#include <functional>
#include <memory>
#include <mutex>

class QThread;

namespace vimsel {

// One take's microphone: the chosen input device and, once the tap is
// started, a capture stream on a thread of its own that hands fixed-size
// buffers to the tap block. Made and started off the main thread (through
// MicrophoneEngine); stopping may happen on any thread but the tap's.
class MicrophoneInput {
public:
    using TapBlock = std::function<void(const AudioBuffer&)>;

    // The engine's refusal to start.
    class StartError : public DescribedError {
    public:
        using DescribedError::DescribedError;
    };

    // On the system's default input (a null device when there is none).
    MicrophoneInput();
    ~MicrophoneInput();
    MicrophoneInput(const MicrophoneInput&) = delete;
    MicrophoneInput& operator=(const MicrophoneInput&) = delete;

    void setDevice(const QAudioDevice& device);
    QAudioDevice device() const;
    // The format the tap delivers: the device's rate and channels, float
    // samples where the device takes them; invalid (rate 0) without a device.
    AudioFormat outputFormat() const;

    // Opens the capture stream in `format` and calls `block` with buffers
    // of `bufferFrames` frames on the capture thread. Blocks until the
    // stream runs; throws StartError when it does not.
    void startTap(const AudioFormat& format, qsizetype bufferFrames, TapBlock block);
    // Stops the stream, hands the last partial buffer to the tap, and waits
    // for the capture thread to end. Safe to call repeatedly.
    void removeTapAndStop();
    bool isRunning() const;

private:
    class Reader;

    mutable std::mutex m_lock;
    QAudioDevice m_device;
    QThread* m_thread = nullptr;
    Reader* m_reader = nullptr;
};

} // namespace vimsel
