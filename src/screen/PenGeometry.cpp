#include "screen/PenGeometry.h"

#include <QCursor>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vimsel {

PenPath penPath(const QList<QPointF>& points, bool smooth)
{
    PenPath pen;
    pen.points = points;
    pen.lengths = {0};
    for (qsizetype i = 1; i < points.size(); ++i)
        pen.lengths.append(pen.lengths.last() + std::hypot(points[i].x() - points[i - 1].x(),
                                                           points[i].y() - points[i - 1].y()));
    if (points.isEmpty())
        return pen;
    pen.path.moveTo(points.first());
    if (smooth && points.size() > 2) {
        for (qsizetype k = 1; k + 1 < points.size(); ++k)
            pen.path.quadTo(points[k], (points[k] + points[k + 1]) / 2);
        pen.path.lineTo(points.last());
    } else {
        for (qsizetype i = 1; i < points.size(); ++i)
            pen.path.lineTo(points[i]);
    }
    return pen;
}

PenPath roundedRectPoints(const QRectF& rect, double radius)
{
    const double r = std::min({radius, rect.width() / 2, rect.height() / 2});
    QList<QPointF> points{{rect.left() + r, rect.top()}};
    const struct {
        QPointF centre;
        double start;
    } corners[] = {{{rect.right() - r, rect.top() + r}, -90},
                   {{rect.right() - r, rect.bottom() - r}, 0},
                   {{rect.left() + r, rect.bottom() - r}, 90},
                   {{rect.left() + r, rect.top() + r}, 180}};
    for (const auto& corner : corners) {
        for (int i = 0; i <= 6; ++i) {
            const double a = (corner.start + i * 15) * std::numbers::pi / 180;
            points.append(corner.centre + r * QPointF(std::cos(a), std::sin(a)));
        }
    }
    points.append({rect.left() + r, rect.top()});
    return penPath(points, false);
}

PenPath arrowPoints(QPointF tip, qint64 seed)
{
    quint64 s = quint64(seed) | 1;
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    const double j = double(s % 10'000) / 10'000 * 10;
    const QPointF p0 = tip + QPointF(-110, -72);
    const QPointF p1 = tip + QPointF(-78 + j, -6);
    QList<QPointF> points;
    for (int i = 0; i <= 30; ++i) {
        const double t = i / 30.0;
        points.append((1 - t) * (1 - t) * p0 + 2 * t * (1 - t) * p1 + t * t * tip);
    }
    const double theta = std::atan2(6, 78 - j) + std::numbers::pi;
    points.append(tip + 14 * QPointF(std::cos(theta - 0.5), std::sin(theta - 0.5)));
    points.append(tip);
    points.append(tip + 14 * QPointF(std::cos(theta + 0.5), std::sin(theta + 0.5)));
    points.append(tip);
    return penPath(points, false);
}

PathPoint pointAlong(const QList<QPointF>& points, const QList<double>& lengths, double fraction)
{
    if (points.isEmpty())
        return {};
    if (points.size() == 1 || lengths.size() != points.size())
        return {points.first(), 0};
    const double f = fraction <= 0 ? 0 : (fraction > 1 ? 1 : fraction);
    const double target = f * lengths.last();
    qsizetype lo = 0;
    qsizetype hi = points.size() - 1;
    while (hi - lo > 1) {
        const qsizetype mid = (lo + hi) / 2;
        if (lengths[mid] < target)
            lo = mid;
        else
            hi = mid;
    }
    const double share = (target - lengths[lo]) / std::max(lengths[hi] - lengths[lo], 0.0001);
    const QPointF point = points[lo] + (points[hi] - points[lo]) * share;
    const QPointF from = points[std::max<qsizetype>(lo - 2, 0)];
    const QPointF to = points[std::min<qsizetype>(hi + 2, points.size() - 1)];
    return {point, std::atan2(to.y() - from.y(), to.x() - from.x())};
}

QRectF topLeftFrame(const QScreen& screen)
{
    return QRectF(screen.geometry());
}

QPointF pointerTopLeft()
{
    return QPointF(QCursor::pos());
}

} // namespace vimsel
