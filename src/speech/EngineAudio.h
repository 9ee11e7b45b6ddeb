#pragma once

#include "speech/AudioBuffer.h"
#include "speech/AudioFormat.h"

#include <optional>

namespace vimsel {

class AudioConverter;

namespace platform {
class SpeechRecognitionTask;
}

// The audio an on-device recognition task takes: mono 16-bit samples at the
// recogniser's rate.
AudioFormat engineAudioFormat(int sampleRate);

// One buffer of a stream converted into an output of (frames × rate
// ratio, truncated) + 32 frames; none when the output cannot be made, the
// conversion fails or nothing comes out. The converter keeps its state.
std::optional<AudioBuffer> convertStreaming(const AudioBuffer& buffer, AudioConverter& converter);

// Hands a buffer in the engine's format to a task.
void appendToTask(platform::SpeechRecognitionTask& task, const AudioBuffer& buffer);
// At the end of a stream: hands what the converter still holds to a task.
void flushToTask(platform::SpeechRecognitionTask& task, AudioConverter& converter);

} // namespace vimsel
