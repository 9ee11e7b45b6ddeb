/*
 * Gives sample sizes in bytes and builds the two ready-made formats. An unknown sample type has
 * size 0, which makes the plane frame size computed from it 0 too.
 */
#include "speech/AudioFormat.h"

namespace vimsel {

int AudioFormat::bytesPerSample() const
{
    switch (sampleType) {
    case SampleType::Int16:
        return 2;
    case SampleType::Int32:
    case SampleType::Float32:
        return 4;
    case SampleType::Float64:
        return 8;
    case SampleType::Unknown:
        break;
    }
    return 0;
}

const AudioFormat& AudioFormat::recording()
{
    static const AudioFormat format{16000, 1, SampleType::Int16, true};
    return format;
}

AudioFormat AudioFormat::standardMono(double sampleRate)
{
    return {sampleRate, 1, SampleType::Float32, true};
}

} // namespace vimsel
