#pragma once

#include <QList>
#include <QMargins>
#include <QRect>

class QWindow;

namespace vimsel {

// Where a window opens on its screen: its frame (the window with the
// desktop's title bar and borders) wholly inside the screen's usable area,
// made smaller when it is larger (never below the window's minimum), and
// apart from the windows already shown and from what else keeps its place
// on the screen (the helpers' rail) where the area has room; else where it
// covers the least of them. A window marked to step aside (the welcome)
// moves, keeping its size, for one that opens beside it and finds no room
// apart from it. Global pixels, y down.
class WindowPlace {
public:
    // A window's rectangle, and the frame of the one it opened beside.
    struct Beside {
        QRect window;
        QRect aside;
    };

    // The frame a window manager gives windows, until one is measured.
    static constexpr QMargins assumedFrame{4, 32, 4, 4};
    static constexpr int gap = 12;

    // The window's own rectangle (the frame's inside) that keeps `wanted`'s
    // size where it fits, nearest `wanted`'s place; no smaller than
    // `minimum` while the area holds that.
    static QRect place(const QRect& wanted, const QRect& area, const QList<QRect>& shown,
                       const QMargins& frame = assumedFrame, const QSize& minimum = QSize());

    // place() for a window opening beside `aside`, the frame of a shown
    // window that may step aside: where the window finds no place apart from
    // it and `shown`, the two stand side by side, together, `aside` keeping
    // its size; where the area is too small for that at the window's own
    // size, the window is made smaller, at last to its minimum, and the two
    // go where they cover the least.
    static Beside placeBeside(const QRect& wanted, const QRect& area, const QRect& aside, const QList<QRect>& shown,
                              const QMargins& frame = assumedFrame, const QSize& minimum = QSize());

    // The frames of the shown, managed top-level windows of the
    // application but `except`, and of the windows marked to keep clear.
    static QList<QRect> shownFrames(const QWindow* except = nullptr);
    // Marks a window that steps aside for a window opened beside it.
    static void stepsAside(QWindow& window);
    // The rectangle of `window` opening at `wanted` on `area`, among the
    // shown frames and `alsoShown`: a shown window marked to step aside is
    // moved for it by placeBeside(), once, as it opens (never while a
    // pointer button is down: that window may be being dragged).
    static QRect placeOpening(const QWindow& window, const QRect& wanted, const QRect& area,
                              const QList<QRect>& alsoShown, const QMargins& frame, const QSize& minimum);
    // Marks a window that is no managed one (an overlay at a screen edge)
    // to be kept clear while it shows.
    static void keepClear(QWindow& window);
    // The window's frame margins once shown; before, those of a shown
    // managed window of the application, else the assumed ones on X (none
    // where no window manager draws frames).
    static QMargins frameOf(const QWindow& window);
    // Places `window` on the screen under `point` by placeOpening(), its
    // size then its own, at `wanted` (global); true when it was placed.
    static bool put(QWindow& window, const QPoint& point, const QPoint& wanted, const QList<QRect>& alsoShown = {});
};

} // namespace vimsel
