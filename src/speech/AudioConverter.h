#pragma once

#include "speech/AudioBuffer.h"
#include "speech/AudioFormat.h"

#include <memory>
#include <optional>
#include <vector>

namespace vimsel {

// Converts buffers of one format into another: sample type, channels (mixed
// down to mono, or one channel spread to all) and rate. The resampler keeps
// its state from one buffer to the next, so a stream converts without seams.
// One converter serves one stream; not for concurrent use.
class AudioConverter {
public:
    // None when the formats are invalid or the channel change is not mono
    // to many, many to mono or unchanged.
    static std::unique_ptr<AudioConverter> create(const AudioFormat& from, const AudioFormat& to);
    ~AudioConverter();

    const AudioFormat& inputFormat() const { return m_from; }
    const AudioFormat& outputFormat() const { return m_to; }

    // Converts all of `input` into `output` (in the output format), setting
    // its frame length; false on a format mismatch or when `output` is too
    // small to take everything.
    bool convert(const AudioBuffer& input, AudioBuffer& output);
    // At the end of a stream: the frames the resampler still holds, so the
    // stream comes out as long as it went in (converted). Sets `output`'s
    // frame length (0 without a resampler); false when it is too small.
    bool flush(AudioBuffer& output);

private:
    AudioConverter(const AudioFormat& from, const AudioFormat& to);

    AudioFormat m_from;
    AudioFormat m_to;
    struct Resampler;
    std::unique_ptr<Resampler> m_resampler;
    std::vector<float> m_source;
    std::vector<float> m_mixed;
    std::vector<float> m_resampled;
    qint64 m_framesIn = 0;
    qint64 m_framesOut = 0;
};

// Output frames for converting `frames` at `fromRate` to `toRate`: the
// rounded-up ratio times the frames plus 32 spare; none when that is not
// finite, negative or beyond 32 bits.
std::optional<qsizetype> conversionCapacity(double fromRate, double toRate, qsizetype frames);

// One buffer through the converter; none when nothing comes out.
std::optional<AudioBuffer> convert(const AudioBuffer& buffer, AudioConverter& converter);

// The end of a stream through the converter; none when nothing is left.
std::optional<AudioBuffer> flushConverter(AudioConverter& converter);

} // namespace vimsel
