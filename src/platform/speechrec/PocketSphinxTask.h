#pragma once

#include "platform/SpeechRecognitionTask.h"

#include <memory>

namespace vimsel::platform {

class PocketSphinxModel;

// A recognition task on its own decoding thread. Audio is queued without
// limit and decoded in 2048-sample blocks; the engine's voice detector splits
// it into phrases, each committed when a pause follows it.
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
