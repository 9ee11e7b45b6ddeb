/*
 * Carries captured audio to a recognition task: buffers are converted one by one with a converter
 * that keeps its state between calls, then appended, and the flush at the end of the stream hands
 * over the remainder.
 */
#include "speech/EngineAudio.h"

#include "platform/SpeechRecognitionTask.h"
#include "speech/AudioConverter.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace vimsel {

AudioFormat engineAudioFormat(int sampleRate)
{
    return {double(sampleRate), 1, AudioFormat::SampleType::Int16, true};
}

std::optional<AudioBuffer> convertStreaming(const AudioBuffer& buffer, AudioConverter& converter)
{
    const double sourceRate = buffer.format().sampleRate;
    // Written as a negated comparison so that a NaN rate is rejected too.
    if (buffer.frameLength() <= 0 || !(sourceRate > 0))
        return std::nullopt;
    // For example, 1024 frames from 48000 to 16000 Hz give 341, so the output has room for 373.
    const double frames = std::trunc(double(buffer.frameLength()) * converter.outputFormat().sampleRate / sourceRate);
    if (!std::isfinite(frames) || frames < 0 || frames + 32 > double(std::numeric_limits<std::uint32_t>::max()))
        return std::nullopt;
    AudioBuffer output(converter.outputFormat(), qsizetype(frames) + 32);
    if (output.isNull() || !converter.convert(buffer, output) || output.frameLength() <= 0)
        return std::nullopt;
    return output;
}

void appendToTask(platform::SpeechRecognitionTask& task, const AudioBuffer& buffer)
{
    // The sample type and channel count must match before the samples are read as one run of
    // 16-bit values.
    if (buffer.isNull() || buffer.format().sampleType != AudioFormat::SampleType::Int16
        || buffer.format().channelCount != 1 || buffer.frameLength() <= 0)
        return;
    task.append(std::span(buffer.samples<std::int16_t>(0), std::size_t(buffer.frameLength())));
}

void flushToTask(platform::SpeechRecognitionTask& task, AudioConverter& converter)
{
    if (const auto rest = flushConverter(converter))
        appendToTask(task, *rest);
}

} // namespace vimsel
