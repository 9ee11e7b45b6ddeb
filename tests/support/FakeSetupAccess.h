#pragma once

#include "settingsui/api/SetupAccess.h"

namespace vimsel::test {

// Access answers a test sets; refresh() hands its change at once and counts.
class FakeSetupAccess final : public SetupAccess {
public:
    bool microphoneOn = false;
    bool keysOn = false;
    bool busOn = false;
    int refreshes = 0;

    bool microphone() override { return microphoneOn; }
    bool keysAndTyping() override { return keysOn; }
    bool accessibilityBus() override { return busOn; }
    void refresh(std::function<void()> changed) override
    {
        ++refreshes;
        if (changed)
            changed();
    }
};

} // namespace vimsel::test
