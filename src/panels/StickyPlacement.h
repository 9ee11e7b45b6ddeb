#pragma once

#include "kit/ScreenSpace.h"

#include <QPointF>

#include <optional>

namespace vimsel {

// Where a sticky card's panel opens, in y-up points (its top-left corner):
// top right of the main screen's visible frame, each later card 18 pt
// left and 28 pt lower, or where the user last dragged it while that
// corner lies within 40 pt of a screen.
class StickyPlacement {
public:
    static constexpr double panelMargin = 24;

    static QPointF spot(const ScreenSpace& screens, int index, const std::optional<QPointF>& origin);
};

} // namespace vimsel
