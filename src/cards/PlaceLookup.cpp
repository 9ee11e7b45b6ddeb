/*
 * Connects a place search to the cards: it turns found items into Place values and builds
 * maps-site addresses for them. searchPlaces cleans up the query and limit, awaits the search and
 * converts item by item through placeFrom. The URL builders share withQuery and coordinateText,
 * and directionsURL falls back to mapsURL.
 */
#include "cards/PlaceLookup.h"

#include "cards/MapGeometry.h"
#include "cards/WebRequests.h"

#include <QLocale>
#include <QUrlQuery>

#include <algorithm>

namespace vimsel {

namespace {

QString coordinateText(const Place& place)
{
    // Gives the fewest digits that still read back as the same number, without an exponent or a
    // locale's decimal comma: 51.5 and -0.12 become "51.5,-0.12".
    return QString::number(place.latitude, 'f', QLocale::FloatingPointShortest) + QLatin1Char(',')
        + QString::number(place.longitude, 'f', QLocale::FloatingPointShortest);
}

QUrl withQuery(const QUrl& root, const QList<QPair<QString, QString>>& items)
{
    QUrlQuery query;
    // QUrlQuery takes a percent sign with two hex digits as already encoded, so a name containing
    // "%41" would turn into "A". Writing the sign as %25 keeps the text literal. Any query already
    // on `root` is replaced below.
    for (const auto& [key, value] : items)
        query.addQueryItem(key, QString(value).replace(QLatin1Char('%'), QLatin1String("%25")));
    QUrl url = root;
    url.setQuery(query);
    return url;
}

} // namespace

std::optional<Place> placeFrom(const PlaceSearch::Item& item)
{
    if (!MapGeometry::validCoordinate(item.latitude, item.longitude))
        return std::nullopt;
    Place place;
    place.address = item.address;
    // A nameless item goes by its address, which may itself be empty.
    place.name = item.name.value_or(item.address);
    place.category = item.category.value_or(QString());
    place.phone = item.phone.value_or(QString());
    if (item.website) {
        // An address that secureWebURL turns down leaves the website unset, and the place is still
        // kept.
        if (const std::optional<QUrl> site = secureWebURL(*item.website))
            place.website = site->toString(QUrl::FullyEncoded);
    }
    place.latitude = item.latitude;
    place.longitude = item.longitude;
    return place;
}

QCoro::Task<QList<Place>> searchPlaces(PlaceSearch& search, QString query, int limit)
{
    const QString trimmed = query.trimmed();
    if (trimmed.isEmpty())
        co_return {};
    const int n = std::clamp(limit, 1, 12);
    auto searching = search.search(trimmed, n);
    const QList<PlaceSearch::Item> items = co_await searching;
    QList<Place> places;
    // The search may return more than asked for, so the limit applies again here. An item with an
    // invalid coordinate uses up its turn, so fewer than n places can come back.
    for (qsizetype i = 0; i < std::min<qsizetype>(items.size(), n); ++i) {
        if (std::optional<Place> place = placeFrom(items.at(i)))
            places.append(*place);
    }
    co_return places;
}

QUrl directionsURL(const Place& place, const QUrl& maps)
{
    const QUrl url = withQuery(maps, {{QStringLiteral("daddr"), coordinateText(place)},
                                      {QStringLiteral("q"), place.name},
                                      {QStringLiteral("dirflg"), QStringLiteral("d")}});
    return url.isValid() ? url : mapsURL(place, maps);
}

QUrl mapsURL(const Place& place, const QUrl& maps)
{
    QUrl url = maps;
    // Unlike directionsURL, which keeps the scheme and path of `maps`, this forces https and the
    // root path.
    url.setScheme(QStringLiteral("https"));
    url.setPath(QStringLiteral("/"));
    url = withQuery(url, {{QStringLiteral("q"), place.name}, {QStringLiteral("ll"), coordinateText(place)}});
    return url.isValid() ? url : maps;
}

} // namespace vimsel
