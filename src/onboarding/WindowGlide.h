#pragma once

#include <QRect>

class QWindow;

namespace vimsel {

// Moves a window's frame to `target` (kept within its screen's available
// area) over 0.35 s, easing in and out; a window the desktop places itself
// (Wayland) stays where it is.
void glideWindow(QWindow* window, QRect target);

// The same size and x, centred vertically in the screen's available area.
QRect verticallyCentred(const QWindow& window);

// The same size and x, the frame's bottom edge `margin` above the bottom of
// the screen's available area.
QRect lowered(const QWindow& window, int margin);

} // namespace vimsel
