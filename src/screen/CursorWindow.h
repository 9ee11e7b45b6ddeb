#pragma once

#include <QRect>

class QQuickItem;

namespace vimsel {

// The window that carries the companion cursor over every application:
// click-through, above the ink stage, no larger than what the cursor
// draws, and moved as the cursor moves, so a step redraws nothing. Main
// thread.
class CursorWindow {
public:
    virtual ~CursorWindow() = default;
    // The item the cursor's body and bubble go on (window-local, y down).
    virtual QQuickItem* root() = 0;
    // Global top-left geometry; a move alone is not a redraw.
    virtual void place(const QRect& geometry) = 0;
    virtual QRect geometry() const = 0;
    virtual void setShown(bool shown) = 0;
};

} // namespace vimsel
