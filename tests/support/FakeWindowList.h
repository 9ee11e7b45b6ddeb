#pragma once

#include "platform/WindowList.h"

namespace vimsel::test {

// The windows the test lists, front to back: `windows` are those on screen;
// allWindows() lists `overrideRedirect` (when asked), then `windows`, then
// `offScreen`.
class FakeWindowList final : public platform::WindowList {
public:
    std::vector<Window> windows;
    std::vector<Window> offScreen;
    std::vector<Window> overrideRedirect;
    std::optional<quint64> active;
    Clients managed;

    std::vector<Window> onScreen() override { return windows; }
    std::optional<quint64> activeWindow() override { return active; }
    Clients clients() override { return managed; }
    std::vector<Window> allWindows(bool withOverrideRedirect) override
    {
        std::vector<Window> out = withOverrideRedirect ? overrideRedirect : std::vector<Window>{};
        out.insert(out.end(), windows.begin(), windows.end());
        out.insert(out.end(), offScreen.begin(), offScreen.end());
        return out;
    }
    std::optional<QString> windowTitle(quint64 id) override
    {
        for (const Window& window : allWindows(true)) {
            if (window.id == id)
                return window.title;
        }
        return std::nullopt;
    }
};

} // namespace vimsel::test
