#pragma once

#include "platform/InputAccess.h"

namespace vimsel::test {

// Answers what the test sets; counts prompts.
class FakeInputAccess : public platform::InputAccess {
public:
    bool trusted() override { return isTrusted; }
    bool canListen() override { return listen; }
    bool canPost() override { return post; }
    bool canCaptureScreen() override { return screen; }
    void prompt() override { ++prompts; }

    bool isTrusted = true;
    bool listen = true;
    bool post = true;
    bool screen = true;
    int prompts = 0;
};

} // namespace vimsel::test
