#pragma once

#include "platform/WindowList.h"

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <functional>
#include <optional>
#include <vector>

namespace vimsel {

// Where the set-up card goes: beside the browser's front window, 14 px to
// its right, or 24 px inside its right edge when the screen has no room,
// centred on its height but 20 px above the bottom of the usable area;
// without such a window, the bottom right of the screen under the pointer.
// Global pixels, top-left origin.
class SetupCardPlacement {
public:
    struct Screen {
        QRect geometry;
        QRect available;
    };

    struct Desktop {
        // Front to back.
        std::vector<platform::WindowList::Window> windows;
        // The primary screen first.
        QList<Screen> screens;
        QPoint pointer;
    };

    struct Result {
        // None leaves the card where it is.
        std::optional<QPoint> topLeft;
        // Set when the card went beside a window: whether the drag goes to
        // the left.
        std::optional<bool> towardLeft;
    };

    static constexpr int besideGap = 14;
    static constexpr int insideGap = 24;
    static constexpr int bottomMargin = 20;
    static constexpr int fallbackBottom = 40;
    static constexpr int narrowestWindow = 300;

    static Result place(const Desktop& desktop, const QSize& card,
                        const std::function<bool(const platform::WindowList::Window&)>& isBrowser);
};

} // namespace vimsel
