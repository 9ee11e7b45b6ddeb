#include "boards/BoardPlacement.h"

#include <algorithm>
#include <cmath>

namespace vimsel {

QRectF BoardPlacement::notchZone(const QRectF& screen, std::optional<double> lowest)
{
    const double top = screen.bottom();  // y-up: the largest y
    const double bottom = screen.top();
    const double zoneBottom = std::max(std::min(lowest.value_or(top), top - 300), bottom + 24);
    return QRectF(screen.center().x() - 280, zoneBottom, 560, top - zoneBottom);
}

QPointF BoardPlacement::origin(const QSizeF& panel, const Insets& insets, const QRectF& screen,
                               const QList<QRectF>& others, std::optional<double> lowest)
{
    const double left = screen.left();
    const double right = screen.right();
    const double bottom = screen.top();
    const double top = screen.bottom();
    QList<QRectF> boards;
    for (const QRectF& other : others) {
        if (other.intersects(screen))
            boards << other;
    }
    const QRectF zone = notchZone(screen, lowest);
    const double rowLine = top - 90;
    double x0 = left + 84;
    bool row = false;
    for (const QRectF& other : boards) {
        if (std::abs(other.bottom() - rowLine) < 40) {
            x0 = row ? std::max(x0, other.right() + 24) : other.right() + 24;
            row = true;
        }
    }
    const double w = panel.width() - insets.left - insets.right;
    const double h = panel.height() - insets.top - insets.bottom;

    QList<QPointF> candidates{{x0, rowLine - h}, {x0, zone.top() - 12 - h}};
    QList<QRectF> byBottom = boards;
    std::stable_sort(byBottom.begin(), byBottom.end(),
                     [](const QRectF& a, const QRectF& b) { return a.top() > b.top(); });
    for (const QRectF& other : byBottom)
        candidates << QPointF(other.left(), other.top() - 24 - h);

    const auto fits = [&](const QPointF& at) {
        const QRectF paper(at, QSizeF(w, h));
        if (at.x() < left + 24 || at.x() + w > right - 24 || at.y() < bottom + 24 || paper.intersects(zone))
            return false;
        return std::none_of(boards.cbegin(), boards.cend(), [&paper](const QRectF& other) {
            return paper.intersects(other.adjusted(-12, -12, 12, 12));
        });
    };
    QPointF chosen(std::max(left + 24, std::min(right - w - 24, x0)), std::max(rowLine - h, bottom + 24));
    for (const QPointF& candidate : candidates) {
        if (fits(candidate)) {
            chosen = candidate;
            break;
        }
    }
    return {chosen.x() - insets.left, chosen.y() - insets.bottom};
}

} // namespace vimsel
