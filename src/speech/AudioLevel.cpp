/*
 * Turns a buffer into one meter level: squares are summed plane by plane on a full scale of 1,
 * their mean over all channels gives the RMS, and levelForRms() maps that to 0 to 1.
 */
#include "speech/AudioLevel.h"

#include "speech/AudioBuffer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace vimsel {

namespace {

template <class T>
double sumOfSquares(const T* samples, qsizetype count, double scale)
{
    double sum = 0;
    for (qsizetype i = 0; i < count; ++i) {
        // Widened before squaring, since the square of a large 32-bit sample would overflow its
        // own type.
        const double value = double(samples[i]) * scale;
        sum += value * value;
    }
    return sum;
}

} // namespace

float levelForRms(double rms)
{
    // The floor keeps log10 away from 0; it gives -120 dB, which clamps to 0. An RMS of 0.1 is -20
    // dB, and (-20 + 55) / 45 is about 0.78.
    const double db = 20.0 * std::log10(std::max(rms, 0.000001));
    return float(std::clamp((db + 55.0) / 45.0, 0.0, 1.0));
}

float audioLevel(const AudioBuffer& buffer)
{
    const qsizetype frames = buffer.frameLength();
    const int channels = buffer.format().channelCount;
    if (frames == 0 || channels == 0 || buffer.isNull())
        return 0;
    // 480 stereo frames are 960 samples in one interleaved plane, or 480 in each of two.
    const qsizetype perPlane = buffer.format().interleaved ? frames * channels : frames;
    double sum = 0;
    for (int plane = 0; plane < buffer.planeCount(); ++plane) {
        switch (buffer.format().sampleType) {
        case AudioFormat::SampleType::Float32:
            sum += sumOfSquares(buffer.samples<float>(plane), perPlane, 1.0);
            break;
        case AudioFormat::SampleType::Int16:
            sum += sumOfSquares(buffer.samples<int16_t>(plane), perPlane, 1.0 / 32768.0);
            break;
        case AudioFormat::SampleType::Int32:
            sum += sumOfSquares(buffer.samples<int32_t>(plane), perPlane, 1.0 / 2147483648.0);
            break;
        case AudioFormat::SampleType::Float64:
        case AudioFormat::SampleType::Unknown:
            return 0;
        }
    }
    return levelForRms(std::sqrt(sum / double(frames * channels)));
}

} // namespace vimsel
