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

// The same size and x, its bottom 16 px above the bottom of the screen's
// available area: the top of the screen stays free for the panels a
// practice step opens.
QRect loweredToBottom(const QWindow& window);

} // namespace vimsel
