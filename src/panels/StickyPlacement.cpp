#include "panels/StickyPlacement.h"

namespace vimsel {

QPointF StickyPlacement::spot(const ScreenSpace& screens, int index, const std::optional<QPointF>& origin)
{
    const QRectF visible = screens.isEmpty() ? QRectF() : screens.frames(0).visibleFrame;
    // 280 for the card, 40 of room on its right and the panel's margin.
    const QPointF fallback(visible.right() - 344, visible.bottom());
    const QPointF wanted = origin ? *origin : QPointF(fallback.x() - 18.0 * index, fallback.y() - 28.0 * index);
    for (const ScreenFrames& frames : screens.allFrames()) {
        if (frames.visibleFrame.adjusted(-40, -40, 40, 40).contains(wanted))
            return wanted;
    }
    return fallback;
}

} // namespace vimsel
