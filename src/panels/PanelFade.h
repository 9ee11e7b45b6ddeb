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
    // Faded out when the window is shown and a compositor draws its opacity,
    // else hidden at once; `done` after either.
    static void away(QWindow& window, bool compositing, int milliseconds, std::function<void()> done);
};

} // namespace vimsel
