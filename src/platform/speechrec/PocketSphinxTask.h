#pragma once

#include "platform/SpeechRecognitionTask.h"

#include <memory>

namespace vimsel::platform {

class PocketSphinxModel;

// A recognition task on its own decoding thread. Audio is queued without
// limit and decoded as it comes; the engine's voice detector, read after
// each 2048 samples, splits it into phrases, each committed (its final
// passes run) when a pause follows it, so that the end of the audio leaves
// only the last phrase to finish.
class PocketSphinxTask final : public SpeechRecognitionTask {
public:
    PocketSphinxTask(std::shared_ptr<PocketSphinxModel> model, SpeechTaskOptions options,
                     SpeechTaskHandler handler);
    ~PocketSphinxTask() override;

    void append(std::span<const std::int16_t> samples) override;
    void endAudio() override;
    void cancel() override;
    // Samples decoded so far, plus one once a decoder was found.
    qint64 progress() const override;

    struct State;

private:
    std::shared_ptr<State> m_state;
};

} // namespace vimsel::platform
