/*
 * Draws a map picture with a dot for each usable place. Places are filtered first, then framed by
 * mapAreaFor, and the renderer draws that rectangle at a bounded size. The dots are placed through
 * the picture's own pointFor, since the rectangle it really shows can be larger than the one
 * requested.
 */
#include "cards/MapSnapshot.h"

#include "cards/MapGeometry.h"

#include <QPainter>

#include <algorithm>

namespace vimsel {

namespace {

constexpr qsizetype mostPlaces = 100;
constexpr double singlePlaceMetres = 12'000;
constexpr double marginShare = 0.18;
constexpr double smallestMargin = 1'000;
constexpr double dotSide = 12;
constexpr double dotLine = 1.5;

const QColor evenDot = QColor::fromRgbF(0.545f, 0.361f, 0.965f);
const QColor oddDot = QColor::fromRgbF(0.133f, 0.827f, 0.933f);

QList<Place> drawable(const QList<Place>& places)
{
    QList<Place> kept;
    // The cut to 100 comes before the coordinate check, so invalid entries among them are not
    // replaced by later ones: 100 places with 5 invalid leave 95.
    for (const Place& place : places.mid(0, mostPlaces)) {
        if (MapGeometry::validCoordinate(place.latitude, place.longitude))
            kept.append(place);
    }
    return kept;
}

} // namespace

QRectF mapAreaFor(const QList<Place>& places)
{
    if (places.isEmpty())
        return {};
    if (places.size() == 1) {
        const Place& place = places.first();
        // Map points cover less ground away from the equator, so the side grows with latitude:
        // about 80,400 points at the equator and twice that at 60 degrees. Near a pole the
        // division would explode, hence the cap at the whole map.
        const double side =
            std::min(singlePlaceMetres / MapGeometry::metresPerMapPoint(place.latitude), MapGeometry::worldSide);
        const QPointF centre = MapGeometry::mapPoint(place.latitude, place.longitude);
        return {centre - QPointF(side / 2, side / 2), QSizeF(side, side)};
    }
    QRectF area;
    for (const Place& place : places)
        area |= QRectF(MapGeometry::mapPoint(place.latitude, place.longitude), QSizeF(1, 1));
    // An extent of 10,000 points gets 1,800 on both sides; one of 2,000 would get 360 and is
    // raised to 1,000.
    const double dx = std::max(area.width() * marginShare, smallestMargin);
    const double dy = std::max(area.height() * marginShare, smallestMargin);
    return area.adjusted(-dx, -dy, dx, dy);
}

QCoro::Task<std::optional<QImage>> mapSnapshot(QList<Place> places, QSize size, MapRenderer& renderer)
{
    const QList<Place> kept = drawable(places);
    if (kept.isEmpty())
        co_return std::nullopt;
    const QSize bounded(std::clamp(size.width(), 120, 2000), std::clamp(size.height(), 120, 2000));
    auto rendering = renderer.render(mapAreaFor(kept), bounded);
    std::optional<MapPicture> picture = co_await rendering;
    if (!picture || picture->image.isNull())
        co_return std::nullopt;

    QImage map = picture->image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&map);
    painter.setRenderHint(QPainter::Antialiasing);
    const double width = map.width();
    const double height = map.height();
    for (qsizetype i = 0; i < kept.size(); ++i) {
        const QPointF point = picture->pointFor(MapGeometry::mapPoint(kept[i].latitude, kept[i].longitude));
        if (point.x() < 0 || point.x() > width || point.y() < 0 || point.y() > height)
            continue;
        const QRectF dot(point - QPointF(dotSide / 2, dotSide / 2), QSizeF(dotSide, dotSide));
        painter.setPen(Qt::NoPen);
        // The colour follows the position in `kept`, so places skipped as outside the picture
        // still use up their turn.
        painter.setBrush(i % 2 == 0 ? evenDot : oddDot);
        painter.drawEllipse(dot);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.9f), dotLine));
        painter.drawEllipse(dot);
    }
    // co_return hands the image over before the locals are destroyed, so the painter has to let go
    // of it here.
    painter.end();
    co_return map;
}

} // namespace vimsel
