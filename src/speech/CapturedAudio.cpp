/*
 * Copies a microphone buffer so that its samples outlive the callback that delivered them, and
 * measures the copy once. The constructor is private, so make() is the way in, and it hands out a
 * shared pointer to a const object that several holders can read.
 */
#include "speech/CapturedAudio.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace vimsel {

CapturedAudio::CapturedAudio(AudioBuffer buffer, double duration, float rms)
    : m_buffer(std::move(buffer)), m_duration(duration), m_rms(rms)
{
}

std::shared_ptr<const CapturedAudio> CapturedAudio::make(const AudioBuffer& buffer)
{
    const qsizetype frames = buffer.frameLength();
    if (buffer.isNull() || frames <= 0)
        return nullptr;
    AudioBuffer copy(buffer.format(), frames);
    // The loop below uses one plane number for both buffers, so their plane counts must agree.
    if (copy.isNull() || copy.planeCount() != buffer.planeCount())
        return nullptr;
    // Bytes in one plane: 1024 frames of 16-bit stereo are 4096 bytes interleaved, or 2048 in each
    // of two planes.
    const qsizetype bytes = frames * buffer.format().bytesPerPlaneFrame();
    for (int plane = 0; plane < buffer.planeCount(); ++plane) {
        const char* from = buffer.planeData(plane);
        char* to = copy.mutablePlaneData(plane);
        if (!from || !to)
            return nullptr;
        std::memcpy(to, from, std::size_t(bytes));
    }
    // Comes before bufferRMS(), which measures only as many frames as the copy says it holds.
    copy.setFrameLength(frames);
    const double duration = double(frames) / buffer.format().sampleRate;
    const float rms = bufferRMS(copy);
    // The constructor is out of reach for std::make_shared, hence the plain new. Duration and RMS
    // are already worked out, as the copy is moved from here.
    return std::shared_ptr<const CapturedAudio>(new CapturedAudio(std::move(copy), duration, rms));
}

float bufferRMS(const AudioBuffer& buffer)
{
    if (buffer.isNull() || buffer.frameLength() <= 0)
        return 0;
    const AudioFormat& format = buffer.format();
    const qsizetype perPlane = buffer.frameLength() * (format.interleaved ? format.channelCount : 1);
    double sum = 0;
    qsizetype count = 0;
    for (int plane = 0; plane < buffer.planeCount(); ++plane) {
        switch (format.sampleType) {
        case AudioFormat::SampleType::Float32: {
            const float* samples = buffer.samples<float>(plane);
            for (qsizetype i = 0; i < perPlane; ++i)
                sum += double(samples[i]) * double(samples[i]);
            break;
        }
        case AudioFormat::SampleType::Float64: {
            const double* samples = buffer.samples<double>(plane);
            for (qsizetype i = 0; i < perPlane; ++i)
                sum += samples[i] * samples[i];
            break;
        }
        case AudioFormat::SampleType::Int16: {
            const std::int16_t* samples = buffer.samples<std::int16_t>(plane);
            for (qsizetype i = 0; i < perPlane; ++i) {
                // The division is done in double: -32768 becomes exactly -1 and 16384 becomes 0.5.
                const double value = samples[i] / 32768.0;
                sum += value * value;
            }
            break;
        }
        case AudioFormat::SampleType::Int32: {
            const std::int32_t* samples = buffer.samples<std::int32_t>(plane);
            for (qsizetype i = 0; i < perPlane; ++i) {
                const double value = samples[i] / 2147483648.0;
                sum += value * value;
            }
            break;
        }
        case AudioFormat::SampleType::Unknown:
            // This continues the plane loop and so skips the count below. With an unknown sample
            // type the count stays 0, and the return gives 0 instead of dividing by it.
            continue;
        }
        count += perPlane;
    }
    return count == 0 ? 0.0f : float(std::sqrt(sum / double(count)));
}

} // namespace vimsel
