#pragma once

namespace vimsel {

// The layout of PCM audio: rate, channels, sample type and whether the
// channels share one interleaved run or each has its own.
struct AudioFormat {
    enum class SampleType { Unknown, Int16, Int32, Float32, Float64 };

    double sampleRate = 0;
    int channelCount = 0;
    SampleType sampleType = SampleType::Unknown;
    bool interleaved = true;

    bool isValid() const { return sampleRate > 0 && channelCount > 0 && sampleType != SampleType::Unknown; }
    int bytesPerSample() const;
    // Bytes of one frame in one plane: all channels when interleaved, else one.
    int bytesPerPlaneFrame() const { return bytesPerSample() * (interleaved ? channelCount : 1); }
    int planeCount() const { return interleaved ? 1 : channelCount; }

    bool operator==(const AudioFormat&) const = default;

    // 16-bit signed integer, 16,000 Hz, mono, interleaved: what takes are
    // recorded in and what cloud transcription receives.
    static const AudioFormat& recording();
    // 32-bit float, mono, at the given rate.
    static AudioFormat standardMono(double sampleRate);
};

} // namespace vimsel
