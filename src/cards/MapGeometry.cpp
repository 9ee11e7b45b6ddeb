/*
 * Converts coordinates to points on a square Web Mercator map, gives the ground scale at a
 * latitude, and widens a map rectangle to a picture's proportions. The functions are pure and
 * share no state.
 */
#include "cards/MapGeometry.h"

#include <QSizeF>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vimsel::MapGeometry {

namespace {

constexpr double earthCircumference = 40'075'016.686;
// Where the square map ends north and south.
constexpr double mercatorLimit = 85.0511287798;

} // namespace

bool validCoordinate(double latitude, double longitude)
{
    return std::isfinite(latitude) && std::isfinite(longitude) && latitude >= -90 && latitude <= 90
        && longitude >= -180 && longitude <= 180;
}

QPointF mapPoint(double latitude, double longitude)
{
    // Towards the poles the projection runs off to infinity; the clamp keeps y within the square.
    // The equator gives log(1) = 0, so y is half of worldSide.
    const double lat = std::clamp(latitude, -mercatorLimit, mercatorLimit) * std::numbers::pi / 180;
    const double x = (longitude + 180) / 360 * worldSide;
    const double y = (1 - std::log(std::tan(lat) + 1 / std::cos(lat)) / std::numbers::pi) / 2 * worldSide;
    return {x, y};
}

double metresPerMapPoint(double latitude)
{
    return earthCircumference * std::cos(latitude * std::numbers::pi / 180) / worldSide;
}

QRectF fitted(const QRectF& area, const QSizeF& size)
{
    if (area.width() <= 0 || area.height() <= 0 || size.isEmpty())
        return area;
    // The smaller scale keeps the whole area visible and the other side gains map: 100 x 100 in a
    // 400 x 200 picture has scale 2 and shows 200 x 100.
    const double scale = std::min(size.width() / area.width(), size.height() / area.height());
    const QSizeF shown(size.width() / scale, size.height() / scale);
    return {area.center() - QPointF(shown.width() / 2, shown.height() / 2), shown};
}

} // namespace vimsel::MapGeometry
