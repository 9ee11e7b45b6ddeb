#pragma once

#include "cards/MapRenderer.h"
#include "cards/api/Place.h"

#include <QImage>
#include <QList>
#include <QSize>

#include <qcoro/qcorotask.h>

#include <optional>

namespace vimsel {

// The map rectangle that frames the places: 12 km around a single one,
// else all of them with a margin of 18 % of their extent, at least 1,000
// map points, on every side. Null for no place.
QRectF mapAreaFor(const QList<Place>& places);

// A dark map of the first 100 places with a valid coordinate, each a dot in
// alternating violet and cyan; each side of `size` kept within 120 to 2000.
// None when no place is left or the map cannot be drawn.
QCoro::Task<std::optional<QImage>> mapSnapshot(QList<Place> places, QSize size, MapRenderer& renderer);

} // namespace vimsel
