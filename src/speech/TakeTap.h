#pragma once

#include "speech/AudioBuffer.h"
#include "speech/SpeechCapture.h"

#include <memory>

namespace vimsel {

class AudioConverter;
class PCMRecorder;

// The part of a transcriber's microphone tap that every take shares: the
// take's gain, the level meter and the recording. Fixed when the take starts.
struct TakeTap {
    float gain = 1.0f;
    SpeechCapture::LevelHandler level;
    std::shared_ptr<PCMRecorder> recorder;
    std::unique_ptr<AudioConverter> recordingConverter;

    TakeTap();
    ~TakeTap();

    // Applies the gain (float buffers only; others are left as they are),
    // reports the level and records; gives the buffer the recogniser gets.
    AudioBuffer take(const AudioBuffer& input);
    // At the end of the take, once the tap stopped: records what the
    // recording converter still holds.
    void flush();
};

} // namespace vimsel
