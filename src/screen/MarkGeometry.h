#pragma once

#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

namespace vimsel {

// How a mark is drawn.
enum class MarkKind { ring, brackets, outline, arrow, note, underline, check, cross, strike, spotlight, connect };

// The shapes and places of marks, in stage-local top-left points.
namespace markGeometry {

// The kind for the shape (compared exactly) at the scaled size w × h.
MarkKind kind(const QString& shape, const QString& label, double w, double h);
// An optional sign and decimal digits; overflow is not an integer.
std::optional<qint64> integer(const QString& text);
// The number a large badge shows: an integer label of fewer than 3 characters.
std::optional<qint64> badgeNumber(const QString& label);
// The second target of a connector: four comma-separated decimal fractions
// (centre, width, height of the display), finite; else 80 pt right of the centre.
QRectF connectTarget(const QString& label, QSizeF display, QPointF centre);
// Where the ray from the rectangle's centre toward `toward` leaves it.
QPointF edgePoint(const QRectF& rect, QPointF toward, QPointF fallback);
// A curve bending left of the way from `from` to `to`, with a two-stroke head.
QPainterPath leaderPath(QPointF from, QPointF to);
// Four rounded corners of the rectangle.
QPainterPath cornerBrackets(const QRectF& rect, double radius);
// A wavy line under the rectangle, its jitter seeded by the position.
QPainterPath underline(const QRectF& rect);
// A tick or a cross beside (x0, y0).
QPainterPath tick(double x0, double y0);
QPainterPath cross(double x0, double y0);
// The centre clamped so a w × h item keeps 8 pt from every edge of the stage
// (the upper bound wins when the range is empty).
QPointF keepInside(QPointF centre, QSizeF item, QSizeF stage);

} // namespace markGeometry
} // namespace vimsel
