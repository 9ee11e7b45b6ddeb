#pragma once

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSize>

#include <qcoro/qcorotask.h>

#include <optional>

namespace vimsel {

// A drawn map and the map rectangle (in map points) it shows.
struct MapPicture {
    QImage image;
    QRectF shown;

    // Where a map point falls in the picture, in its pixels.
    QPointF pointFor(const QPointF& mapPoint) const;
};

// Draws a map rectangle, fitted and centred, into a dark picture.
class MapRenderer {
public:
    virtual ~MapRenderer() = default;
    // None when the map cannot be drawn.
    virtual QCoro::Task<std::optional<MapPicture>> render(QRectF area, QSize size) = 0;
};

} // namespace vimsel
