/*
 * Stores PCM frames in byte arrays, one per plane, and scales their samples in place. The capacity
 * fixes how much is allocated and the length how many of those frames count, so shortening a
 * buffer moves no bytes.
 */
#include "speech/AudioBuffer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace vimsel {

AudioBuffer::AudioBuffer(const AudioFormat& format, qsizetype capacity)
    : m_format(format)
{
    // The format is already stored here: a valid one with a negative capacity gives no frames and
    // no planes, yet isNull is false.
    if (!format.isValid() || capacity < 0)
        return;
    m_capacity = capacity;
    m_length = capacity;
    const qsizetype bytes = capacity * format.bytesPerPlaneFrame();
    m_planes.assign(size_t(format.planeCount()), QByteArray(bytes, '\0'));
}

AudioBuffer AudioBuffer::fromInterleaved(const AudioFormat& format, const QByteArray& bytes)
{
    AudioBuffer buffer;
    if (!format.isValid() || !format.interleaved)
        return buffer;
    buffer.m_format = format;
    // Rounds down: at 4 bytes a frame, 10 bytes give 2 frames and 8 bytes are kept.
    const qsizetype frames = bytes.size() / format.bytesPerPlaneFrame();
    buffer.m_capacity = frames;
    buffer.m_length = frames;
    buffer.m_planes.push_back(bytes.left(frames * format.bytesPerPlaneFrame()));
    return buffer;
}

void AudioBuffer::setFrameLength(qsizetype frames)
{
    m_length = std::clamp<qsizetype>(frames, 0, m_capacity);
}

double AudioBuffer::duration() const
{
    return m_format.sampleRate > 0 ? double(m_length) / m_format.sampleRate : 0.0;
}

QByteArray AudioBuffer::planeBytes(int plane) const
{
    // `plane` is not checked and must be below planeCount().
    return m_planes[size_t(plane)].left(m_length * m_format.bytesPerPlaneFrame());
}

namespace {

template <class T>
void scaleIntegers(T* samples, qsizetype count, double gain)
{
    // A double holds these limits exactly; as a float, 2147483647 would round up out of range.
    // With int16_t, 20000 at a gain of 2 is cut from 40000 to 32767.
    constexpr double low = double(std::numeric_limits<T>::min());
    constexpr double high = double(std::numeric_limits<T>::max());
    for (qsizetype i = 0; i < count; ++i)
        samples[i] = T(std::clamp(std::round(double(samples[i]) * gain), low, high));
}

template <class T>
void scaleFloats(T* samples, qsizetype count, T gain)
{
    for (qsizetype i = 0; i < count; ++i)
        samples[i] = std::clamp(samples[i] * gain, T(-1), T(1));
}

} // namespace

void applyGain(AudioBuffer& buffer, float gain)
{
    // A NaN gain would pass through the clamp and have no valid integer value.
    if (gain == 1.0f || buffer.isNull() || !std::isfinite(gain))
        return;
    // An interleaved plane holds all channels: 480 stereo frames are 960 samples there, but 480 in
    // each separate plane.
    const qsizetype count = buffer.frameLength() * (buffer.format().interleaved ? buffer.format().channelCount : 1);
    for (int plane = 0; plane < buffer.planeCount(); ++plane) {
        switch (buffer.format().sampleType) {
        case AudioFormat::SampleType::Float32:
            scaleFloats(buffer.mutableSamples<float>(plane), count, gain);
            break;
        case AudioFormat::SampleType::Float64:
            scaleFloats(buffer.mutableSamples<double>(plane), count, double(gain));
            break;
        case AudioFormat::SampleType::Int16:
            scaleIntegers(buffer.mutableSamples<int16_t>(plane), count, gain);
            break;
        case AudioFormat::SampleType::Int32:
            scaleIntegers(buffer.mutableSamples<int32_t>(plane), count, gain);
            break;
        case AudioFormat::SampleType::Unknown:
            break;
        }
    }
}

} // namespace vimsel
