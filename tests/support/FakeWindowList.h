#pragma once

#include "platform/WindowList.h"

namespace vimsel::test {

// The windows the test lists, front to back.
class FakeWindowList final : public platform::WindowList {
public:
    std::vector<Window> windows;
    std::optional<quint64> active;
    Clients managed;

    std::vector<Window> onScreen() override { return windows; }
    std::optional<quint64> activeWindow() override { return active; }
    Clients clients() override { return managed; }
};

} // namespace vimsel::test
