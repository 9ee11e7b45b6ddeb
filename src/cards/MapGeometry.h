#pragma once

#include <QPointF>
#include <QRectF>

namespace vimsel {

// The flat map the pictures are framed in: Web Mercator in map points,
// 2^28 a side, x growing east and y south.
namespace MapGeometry {

inline constexpr double worldSide = 268435456.0;

// A latitude and longitude both finite and within their ranges.
bool validCoordinate(double latitude, double longitude);
// The map point of a coordinate.
QPointF mapPoint(double latitude, double longitude);
// Metres one map point covers at a latitude.
double metresPerMapPoint(double latitude);
// `area` fitted into a picture of `size` and centred: the map rectangle the
// whole picture shows.
QRectF fitted(const QRectF& area, const QSizeF& size);

} // namespace MapGeometry

} // namespace vimsel
