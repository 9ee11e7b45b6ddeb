#pragma once

#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>

class QScreen;

namespace vimsel {

// Points of a hand-drawn stroke, the path through them and the polyline
// length up to each point (one entry per point; {0} without points).
struct PenPath {
    QList<QPointF> points;
    QPainterPath path;
    QList<double> lengths;
};

// A point on a drawn path and the direction there, in radians.
struct PathPoint {
    QPointF point;
    double angle = 0;
};

// Smooth: quadratic curves through the midpoints of inner points.
PenPath penPath(const QList<QPointF>& points, bool smooth);
// 30 points clockwise (y down) round the rectangle, closing where they begin;
// the radius is capped at half of either side.
PenPath roundedRectPoints(const QRectF& rect, double radius);
// A hand-drawn arrow ending at `tip`, jittered by `seed`: 35 points.
PenPath arrowPoints(QPointF tip, qint64 seed);
// Where `fraction` (clamped to 0...1) of the way along the path lies.
PathPoint pointAlong(const QList<QPointF>& points, const QList<double>& lengths, double fraction);

// A screen's frame in the global top-left space (Qt's own global space).
QRectF topLeftFrame(const QScreen& screen);
// The pointer in the global top-left space.
QPointF pointerTopLeft();

} // namespace vimsel
