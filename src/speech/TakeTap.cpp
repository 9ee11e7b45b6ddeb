#include "speech/TakeTap.h"

#include "speech/AudioConverter.h"
#include "speech/AudioLevel.h"
#include "speech/EngineAudio.h"
#include "speech/PCMRecorder.h"

namespace vimsel {

TakeTap::TakeTap() = default;
TakeTap::~TakeTap() = default;

AudioBuffer TakeTap::take(const AudioBuffer& input)
{
    AudioBuffer buffer = input;
    if (gain != 1.0f && buffer.format().sampleType == AudioFormat::SampleType::Float32)
        applyGain(buffer, gain);
    if (level)
        level(audioLevel(buffer));
    if (recorder && recordingConverter)
        if (const auto recorded = convertStreaming(buffer, *recordingConverter))
            recorder->append(*recorded);
    return buffer;
}

void TakeTap::flush()
{
    if (recorder && recordingConverter)
        if (const auto rest = flushConverter(*recordingConverter))
            recorder->append(*rest);
}

} // namespace vimsel
