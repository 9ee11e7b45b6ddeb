#include "panels/RegionSelection.h"

#include <algorithm>
#include <cmath>

namespace vimsel {

QRectF RegionSelection::between(QPointF start, QPointF current)
{
    return QRectF(QPointF(std::min(start.x(), current.x()), std::min(start.y(), current.y())),
                  QPointF(std::max(start.x(), current.x()), std::max(start.y(), current.y())));
}

bool RegionSelection::isClick(const QRectF& selection)
{
    return !(selection.width() > clickLimit && selection.height() > clickLimit);
}

QString RegionSelection::sizeText(const QRectF& selection)
{
    return QString::number(std::lround(selection.width())) + QStringLiteral(" × ")
        + QString::number(std::lround(selection.height()));
}

QPointF RegionSelection::sizeLabelOrigin(QPointF pointer, const QRectF& selection, double pillWidth)
{
    constexpr double pillHeight = 24;
    double x = pointer.x() - 8 - pillWidth;
    if (x < selection.left() + 8)
        x = pointer.x() + 14;
    x = std::min(x, selection.right() - pillWidth - 8);
    // Below the pointer, kept 8 points inside the selection's bottom edge.
    const double y = std::min(pointer.y() + 10, selection.bottom() - 8 - pillHeight);
    return {x, y};
}

std::optional<RegionSelection::Capture> RegionSelection::plan(const QRectF& region, const QList<Screen>& screens)
{
    const QPointF middle = region.center();
    for (int i = 0; i < screens.size(); ++i) {
        const QRectF bounds(screens[i].geometry);
        const bool holds = middle.x() >= bounds.left() && middle.x() < bounds.right() && middle.y() >= bounds.top()
            && middle.y() < bounds.bottom();
        if (!holds)
            continue;
        const QRectF clipped = region.intersected(bounds);
        if (clipped.width() <= captureMinimum || clipped.height() <= captureMinimum)
            return std::nullopt;
        const double scale = screens[i].devicePixelRatio;
        return Capture{i, clipped, QSize(int(clipped.width() * scale), int(clipped.height() * scale))};
    }
    return std::nullopt;
}

} // namespace vimsel
