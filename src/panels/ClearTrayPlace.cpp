#include "panels/ClearTrayPlace.h"

#include <algorithm>

namespace vimsel {

QRectF ClearTrayPlace::markedRegion(const Regions& regions)
{
    if (regions.overlay && !regions.overlay->isNull())
        return *regions.overlay;
    for (const std::optional<QRectF>& region : {regions.drawn, regions.board, regions.sketch})
        if (region)
            return *region;
    return regions.underMouse;
}

QRectF ClearTrayPlace::pillFrame(const ScreenSpace& screens, const QRectF& regionYDown,
                                 const std::optional<QRectF>& island,
                                 const std::function<std::optional<double>(const QRectF&)>& lowestEdge)
{
    // QRectF seen y-up: top() is the lower edge (minY), bottom() the upper one (maxY).
    const QRectF area = screens.toYUp(regionYDown);
    double y = area.bottom() - belowTop - pillHeight;
    if (island && island->intersects(area))
        y = std::min(y, island->top() - belowOthers - pillHeight);
    if (lowestEdge) {
        if (const std::optional<double> edge = lowestEdge(regionYDown))
            y = std::min(y, screens.toYUp(QPointF(0, *edge)).y() - belowOthers - pillHeight);
    }
    y = std::max(y, area.top());
    return {area.center().x() - panelWidth / 2, y - shadowRoom, panelWidth, panelHeight};
}

} // namespace vimsel
