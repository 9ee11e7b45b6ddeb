#pragma once

#include "speech/AudioBuffer.h"

#include <memory>

namespace vimsel {

// A private copy of one microphone buffer with its length and loudness.
class CapturedAudio {
public:
    // None for a buffer without frames or one that cannot be copied.
    static std::shared_ptr<const CapturedAudio> make(const AudioBuffer& buffer);

    const AudioBuffer& buffer() const { return m_buffer; }
    // Seconds: frames divided by the sample rate.
    double duration() const { return m_duration; }
    float rms() const { return m_rms; }

private:
    CapturedAudio(AudioBuffer buffer, double duration, float rms);

    AudioBuffer m_buffer;
    double m_duration;
    float m_rms;
};

// The root mean square of every sample of every channel, on a full scale of
// 1 (16-bit samples divided by 32768, 32-bit by 2^31); 0 without samples.
float bufferRMS(const AudioBuffer& buffer);

} // namespace vimsel
