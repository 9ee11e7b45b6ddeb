/*
 * Fits a crop of the mark's design space into a box, keeping its proportions and centring it.
 */
#include "kit/mark/MarkLayout.h"

#include <algorithm>

namespace vimsel {

MarkLayout MarkLayout::fit(const QRectF& bounds, const QRectF& crop)
{
    MarkLayout layout;
    layout.bounds = bounds;
    layout.crop = crop;
    if (crop.width() > 0 && crop.height() > 0)
        layout.unit = std::min(bounds.height() / crop.height(), bounds.width() / crop.width());
    else
        layout.unit = 0;
    // Full for units up to 18/76 (about 0.24), none from 40/76 (about 0.53); a unit of 0.4 gives
    // 9.6 / 22, about 0.44.
    layout.boost = std::clamp((40.0 - 76.0 * layout.unit) / 22.0, 0.0, 1.0);
    const QPointF mid = bounds.center();
    layout.origin = QPointF(mid.x() - layout.unit * crop.width() / 2 - layout.unit * crop.left(),
                            mid.y() - layout.unit * crop.height() / 2 - layout.unit * crop.top());
    return layout;
}

} // namespace vimsel
