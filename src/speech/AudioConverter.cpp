/*
 * Converts PCM between sample types, channel counts and rates by way of interleaved floats. Each
 * block is read into floats, mixed to the output's channels, resampled if the rates differ, and
 * written in the output's sample type. The Speex resampler carries state from block to block, so a
 * stream must pass through one converter in order, and a flush at the end brings out what is still
 * held. The free functions size the output buffer and return no value on failure or an empty
 * result.
 */
#include "speech/AudioConverter.h"

#include <speex/speex_resampler.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace vimsel {

namespace {

// Speex takes 0 to 10; a higher value costs more time and latency.
constexpr int resamplerQuality = 5;

bool integralRate(double rate)
{
    // The resampler is given whole rates, so 44100 passes and 44100.5 does not.
    return std::isfinite(rate) && rate >= 1 && rate <= 1'000'000 && std::abs(rate - std::round(rate)) < 1e-6;
}

// Samples of one buffer as interleaved floats in -1...1.
void readFloats(const AudioBuffer& buffer, std::vector<float>& out)
{
    const AudioFormat& f = buffer.format();
    const qsizetype frames = buffer.frameLength();
    const int channels = f.channelCount;
    out.resize(size_t(frames * channels));
    for (int plane = 0; plane < buffer.planeCount(); ++plane) {
        const qsizetype count = f.interleaved ? frames * channels : frames;
        // A separate plane fills every channels-th slot from its own offset: in stereo, sample 3
        // of plane 1 goes to slot 3 * 2 + 1 = 7.
        const int stride = f.interleaved ? 1 : channels;
        const int offset = f.interleaved ? 0 : plane;
        for (qsizetype i = 0; i < count; ++i) {
            float value = 0;
            switch (f.sampleType) {
            case AudioFormat::SampleType::Float32:
                value = buffer.samples<float>(plane)[i];
                break;
            case AudioFormat::SampleType::Float64:
                value = float(buffer.samples<double>(plane)[i]);
                break;
            case AudioFormat::SampleType::Int16:
                // With this divisor -32768 becomes exactly -1 and 32767 stays just below 1.
                value = float(buffer.samples<int16_t>(plane)[i]) / 32768.0f;
                break;
            case AudioFormat::SampleType::Int32:
                // Divided as a double, because a float cannot hold every 32-bit value.
                value = float(double(buffer.samples<int32_t>(plane)[i]) / 2147483648.0);
                break;
            case AudioFormat::SampleType::Unknown:
                break;
            }
            out[size_t(i * stride + offset)] = value;
        }
    }
}

template <class T>
T toInteger(float value)
{
    constexpr double high = double(std::numeric_limits<T>::max());
    // The reverse of readFloats: for int16_t, 0.5 gives 16384, while 1.0 gives 32768 and is cut to
    // 32767.
    const double scaled = std::round(double(value) * (high + 1.0));
    return T(std::clamp(scaled, double(std::numeric_limits<T>::min()), high));
}

void writeFloats(const std::vector<float>& in, qsizetype frames, AudioBuffer& buffer)
{
    const AudioFormat& f = buffer.format();
    const int channels = f.channelCount;
    // The length is clamped to the capacity but the loops below are not, so callers must pass no
    // more frames than fit.
    buffer.setFrameLength(frames);
    for (int plane = 0; plane < buffer.planeCount(); ++plane) {
        const qsizetype count = f.interleaved ? frames * channels : frames;
        const int stride = f.interleaved ? 1 : channels;
        const int offset = f.interleaved ? 0 : plane;
        for (qsizetype i = 0; i < count; ++i) {
            const float value = in[size_t(i * stride + offset)];
            switch (f.sampleType) {
            case AudioFormat::SampleType::Float32:
                // Floats are not limited, so a resampler overshoot beyond 1 stays in the output.
                buffer.mutableSamples<float>(plane)[i] = value;
                break;
            case AudioFormat::SampleType::Float64:
                buffer.mutableSamples<double>(plane)[i] = value;
                break;
            case AudioFormat::SampleType::Int16:
                buffer.mutableSamples<int16_t>(plane)[i] = toInteger<int16_t>(value);
                break;
            case AudioFormat::SampleType::Int32:
                buffer.mutableSamples<int32_t>(plane)[i] = toInteger<int32_t>(value);
                break;
            case AudioFormat::SampleType::Unknown:
                break;
            }
        }
    }
}

} // namespace

struct AudioConverter::Resampler {
    SpeexResamplerState* state = nullptr;
    ~Resampler()
    {
        if (state)
            speex_resampler_destroy(state);
    }
};

AudioConverter::AudioConverter(const AudioFormat& from, const AudioFormat& to)
    : m_from(from)
    , m_to(to)
{
}

AudioConverter::~AudioConverter() = default;

std::unique_ptr<AudioConverter> AudioConverter::create(const AudioFormat& from, const AudioFormat& to)
{
    if (!from.isValid() || !to.isValid())
        return nullptr;
    // Channel counts must match unless one side is mono: 2 to 1 and 1 to 6 pass, 6 to 2 does not.
    if (from.channelCount != to.channelCount && from.channelCount != 1 && to.channelCount != 1)
        return nullptr;
    if (!integralRate(from.sampleRate) || !integralRate(to.sampleRate))
        return nullptr;
    std::unique_ptr<AudioConverter> converter(new AudioConverter(from, to));
    if (from.sampleRate != to.sampleRate) {
        int error = 0;
        converter->m_resampler = std::make_unique<Resampler>();
        converter->m_resampler->state = speex_resampler_init(
            spx_uint32_t(to.channelCount), spx_uint32_t(std::lround(from.sampleRate)),
            spx_uint32_t(std::lround(to.sampleRate)), resamplerQuality, &error);
        if (!converter->m_resampler->state || error != RESAMPLER_ERR_SUCCESS)
            return nullptr;
        // Drops the filter's leading silence, so the output starts with the sound; the frames this
        // leaves due at the end come from flush.
        speex_resampler_skip_zeros(converter->m_resampler->state);
    }
    return converter;
}

bool AudioConverter::convert(const AudioBuffer& input, AudioBuffer& output)
{
    if (input.format() != m_from || output.format() != m_to)
        return false;
    const qsizetype frames = input.frameLength();
    readFloats(input, m_source);

    // Channels first, so the resampler works on the output's channel count.
    const int inChannels = m_from.channelCount;
    const int outChannels = m_to.channelCount;
    // Points at the source when the channel counts match, which saves a copy.
    const std::vector<float>* mixed = &m_source;
    if (inChannels != outChannels) {
        m_mixed.assign(size_t(frames * outChannels), 0.0f);
        for (qsizetype frame = 0; frame < frames; ++frame) {
            if (outChannels == 1) {
                float sum = 0;
                for (int c = 0; c < inChannels; ++c)
                    sum += m_source[size_t(frame * inChannels + c)];
                // The average cannot leave the range of its inputs: 0.8 and 0.4 give 0.6.
                m_mixed[size_t(frame)] = sum / float(inChannels);
            } else {
                for (int c = 0; c < outChannels; ++c)
                    m_mixed[size_t(frame * outChannels + c)] = m_source[size_t(frame)];
            }
        }
        mixed = &m_mixed;
    }

    if (!m_resampler) {
        if (frames > output.frameCapacity())
            return false;
        writeFloats(*mixed, frames, output);
        return true;
    }

    const qsizetype capacity = output.frameCapacity();
    m_resampled.resize(size_t(capacity * outChannels));
    // Both lengths are frames per channel. Speex reads them as room available and overwrites them
    // with what it used and wrote.
    spx_uint32_t inLength = spx_uint32_t(frames);
    spx_uint32_t outLength = spx_uint32_t(capacity);
    const int status = speex_resampler_process_interleaved_float(
        m_resampler->state, mixed->data(), &inLength, m_resampled.data(), &outLength);
    // Speex stops early when the output is full; input left over would be lost, so that is a
    // failure.
    if (status != RESAMPLER_ERR_SUCCESS || qsizetype(inLength) != frames)
        return false;
    writeFloats(m_resampled, qsizetype(outLength), output);
    // Totals for the whole stream, from which flush works out what is still due.
    m_framesIn += frames;
    m_framesOut += outLength;
    return true;
}

bool AudioConverter::flush(AudioBuffer& output)
{
    if (output.format() != m_to)
        return false;
    if (!m_resampler) {
        output.setFrameLength(0);
        return true;
    }
    // What the whole stream gives at the output rate, less what came out.
    const qint64 expected = qint64(std::llround(double(m_framesIn) * m_to.sampleRate / m_from.sampleRate));
    const qint64 missing = std::max<qint64>(0, expected - m_framesOut);
    if (missing > output.frameCapacity())
        return false;
    const int channels = m_to.channelCount;
    // Silence pushes the held frames out; the resampler's input latency is enough.
    const qsizetype padding = qsizetype(speex_resampler_get_input_latency(m_resampler->state)) + 1;
    m_mixed.assign(size_t(padding * channels), 0.0f);
    // At least one frame, so the pointer passed on is real even when nothing is missing.
    m_resampled.resize(size_t(std::max<qint64>(missing, 1) * channels));
    spx_uint32_t inLength = spx_uint32_t(padding);
    // Limits the output to the missing frames, so the silence fed in does not lengthen the stream.
    spx_uint32_t outLength = spx_uint32_t(missing);
    const int status = speex_resampler_process_interleaved_float(
        m_resampler->state, m_mixed.data(), &inLength, m_resampled.data(), &outLength);
    if (status != RESAMPLER_ERR_SUCCESS)
        return false;
    writeFloats(m_resampled, qsizetype(outLength), output);
    // Once all missing frames are out, another flush finds none left to give.
    m_framesOut += outLength;
    return true;
}

std::optional<qsizetype> conversionCapacity(double fromRate, double toRate, qsizetype frames)
{
    // Written as a negation so that a NaN rate is refused too.
    if (!(fromRate > 0))
        return std::nullopt;
    // From 44100 to 16000 Hz, 1024 frames give 371.5, rounded up to 372; with the 32 spare frames
    // the result is 404.
    const double capacity = std::ceil(toRate / fromRate * double(frames));
    // Speex counts frames in 32 bits, so a larger capacity could not be passed on.
    if (!std::isfinite(capacity) || capacity < 0
        || capacity + 32 > double(std::numeric_limits<uint32_t>::max()))
        return std::nullopt;
    return qsizetype(capacity) + 32;
}

std::optional<AudioBuffer> flushConverter(AudioConverter& converter)
{
    // The resampler holds at most its filter's length, well under a second.
    const auto capacity = conversionCapacity(1, converter.outputFormat().sampleRate, 1);
    if (!capacity)
        return std::nullopt;
    AudioBuffer output(converter.outputFormat(), *capacity);
    if (output.isNull() || !converter.flush(output) || output.frameLength() == 0)
        return std::nullopt;
    return output;
}

std::optional<AudioBuffer> convert(const AudioBuffer& buffer, AudioConverter& converter)
{
    const auto capacity = conversionCapacity(buffer.format().sampleRate,
                                             converter.outputFormat().sampleRate, buffer.frameLength());
    if (!capacity)
        return std::nullopt;
    AudioBuffer output(converter.outputFormat(), *capacity);
    // An empty result need not be a failure: a short block may stay inside the resampler and come
    // out with a later one.
    if (output.isNull() || !converter.convert(buffer, output) || output.frameLength() == 0)
        return std::nullopt;
    return output;
}

} // namespace vimsel
