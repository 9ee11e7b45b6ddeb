#pragma once

namespace vimsel {

// Talk on the on-device language model.
class TalkAI {
public:
    virtual ~TalkAI() = default;
    // Prepares the offline answer session when offline and the model is there.
    virtual void prewarmOffline() = 0;
};

} // namespace vimsel
