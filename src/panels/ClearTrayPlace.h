#pragma once

#include "kit/ScreenSpace.h"

#include <QRectF>

#include <functional>
#include <optional>

namespace vimsel {

// Where the Clear tray's pill goes: near the top of the region the marks
// are on, below the island and the notch cards hanging over it.
class ClearTrayPlace {
public:
    static constexpr double panelWidth = 200;
    static constexpr double panelHeight = 78;
    static constexpr double pillHeight = 40;
    static constexpr double belowTop = 64;
    static constexpr double belowOthers = 10;
    static constexpr double shadowRoom = 30;

    // The regions that may hold marks, y-down global; the first present wins.
    struct Regions {
        std::optional<QRectF> overlay; // the marks' display, when marks show without a guide
        std::optional<QRectF> drawn;   // the screen of the pen strokes
        std::optional<QRectF> board;   // the screen of the newest board
        std::optional<QRectF> sketch;  // the screen of the newest sketch
        QRectF underMouse;             // the display under the pointer
    };
    static QRectF markedRegion(const Regions& regions);

    // The pill's window frame, y-up: `island` is y-up; `lowestEdge` takes a
    // y-down rectangle and gives the notch stack's lowest edge over it, y-down.
    static QRectF pillFrame(const ScreenSpace& screens, const QRectF& regionYDown, const std::optional<QRectF>& island,
                            const std::function<std::optional<double>(const QRectF&)>& lowestEdge);
};

} // namespace vimsel
