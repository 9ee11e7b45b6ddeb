#pragma once

#include "cards/PlaceSearch.h"
#include "cards/api/Place.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <optional>

namespace vimsel {

// A place from a search item; none when its coordinate is not valid.
std::optional<Place> placeFrom(const PlaceSearch::Item& item);

// Up to `limit` places (kept within 1 to 12) in the search's order; empty
// for a blank query or a failed search.
QCoro::Task<QList<Place>> searchPlaces(PlaceSearch& search, QString query, int limit);

// Driving directions to the place on the maps site at `maps`.
QUrl directionsURL(const Place& place, const QUrl& maps);
// The place shown on the maps site at `maps`.
QUrl mapsURL(const Place& place, const QUrl& maps);

} // namespace vimsel
