#pragma once

#include <functional>

class QWindow;

namespace vimsel {

// Opacity fades of the free panels.
class PanelFade {
public:
    // From nothing to full, the window shown and raised.
    static void in(QWindow& window, int milliseconds);
    // To nothing, then hidden; `done` after that.
    static void out(QWindow& window, int milliseconds, std::function<void()> done = {});
};

} // namespace vimsel
