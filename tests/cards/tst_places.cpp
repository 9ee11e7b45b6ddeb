/*
 * Follows places from the geocoder's JSON to links and to a drawn map. The search half turns
 * answers into Place values and watches the wording, limits and pace of the requests. The map half
 * goes from places to a map area, from there to a rendered picture and finally to the coloured
 * dots on it. Some map tests use a renderer that answers at once with a plain picture, others the
 * real tile renderer against a local peer. Expected dot positions are computed with the same
 * geometry functions, so the tests check how the steps fit together, not the projection itself.
 */
#include "cards/MapGeometry.h"
#include "cards/MapSnapshot.h"
#include "cards/NominatimPlaceSearch.h"
#include "cards/PlaceLookup.h"
#include "cards/TileMapRenderer.h"

#include "AwaitTask.h"
#include "FakeClock.h"
#include "HttpsPeer.h"

#include <QBuffer>
#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

#include <cmath>

using namespace vimsel;
using vimsel::test::AccountPeer;
using vimsel::test::FakeClock;
using vimsel::test::HttpsPeer;
using Reply = AccountPeer::Reply;

namespace {

// Coordinates are JSON values rather than strings, so a row can pass text, a number or null. The
// address is built from the name, so an empty name leaves one that starts with a blank.
QJsonObject result(const QString& name, const QJsonValue& lat = "51.5", const QJsonValue& lon = "-0.12",
                   const QJsonObject& extra = {})
{
    return {{"name", name},
            {"display_name", name + " Street, London, England"},
            {"type", "cafe"},
            {"lat", lat},
            {"lon", lon},
            {"extratags", extra}};
}

// Search and tiles go to the same peer, and the identity is what the requests must carry as their
// User-Agent.
WebServiceAddresses addressesFor(const HttpsPeer& peer)
{
    WebServiceAddresses addresses;
    addresses.geocoder = QUrl(peer.baseUrl());
    addresses.tiles = peer.baseUrl() + "/tiles/{z}/{x}/{y}.png";
    addresses.identity = "Vimsel/9.9";
    addresses.requests.ssl = HttpsPeer::clientConfiguration();
    return addresses;
}

Place place(double latitude, double longitude, const QString& name = "P")
{
    Place p;
    p.name = name;
    p.latitude = latitude;
    p.longitude = longitude;
    return p;
}

// Shows a fixed map rectangle on a plain grey picture.
class FixedRenderer final : public MapRenderer {
public:
    // When set, this is the area the picture claims to show, whatever was asked for. That lets a
    // test put a place outside the picture.
    std::optional<QRectF> shown;
    QRectF asked;
    QSize askedSize;

    // Nothing is awaited, so the task is finished as soon as it's called. The arguments are noted
    // first; an askedSize that is still empty means that render was never called.
    QCoro::Task<std::optional<MapPicture>> render(QRectF area, QSize size) override
    {
        asked = area;
        askedSize = size;
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(QColor(40, 40, 40));
        co_return MapPicture{image, shown.value_or(MapGeometry::fitted(area, QSizeF(size)))};
    }
};

QByteArray greyTile()
{
    QImage tile(256, 256, QImage::Format_RGB32);
    tile.fill(QColor(200, 200, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    tile.save(&buffer, "PNG");
    return bytes;
}

// Each channel may be off by up to 7, which allows for rounding but keeps the violet, the cyan and
// the greys used here apart.
bool near(QRgb pixel, const QColor& colour)
{
    return std::abs(qRed(pixel) - colour.red()) < 8 && std::abs(qGreen(pixel) - colour.green()) < 8
        && std::abs(qBlue(pixel) - colour.blue()) < 8;
}

// The two dot colours, about (139, 92, 246) and (34, 211, 238). They have to agree with what
// mapSnapshot draws, or the pixel checks below find no dots.
const QColor violet = QColor::fromRgbF(0.545f, 0.361f, 0.965f);
const QColor cyan = QColor::fromRgbF(0.133f, 0.827f, 0.933f);

} // namespace

class TestPlaces : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void geocoderAnswers_data();
    void geocoderAnswers();
    void searchRequestAndLimits();
    void oneRequestASecond();
    void links_data();
    void links();
    void framing();
    void dotsAlternateAndStayInside();
    void noDrawablePlaceNoMap();
    void tilesFromThePeer();
    void aMissingTileGivesNoMap();
};

void TestPlaces::geocoderAnswers_data()
{
    QTest::addColumn<QJsonObject>("answer");
    QTest::addColumn<std::optional<Place>>("expected");
    Place cafe{"Kiln", "Kiln Street, London, England", "cafe", "+44 20 1", "https://kiln.example/", 51.5, -0.12};
    QTest::newRow("full") << result("Kiln", "51.5", "-0.12",
                                    {{"phone", "+44 20 1"}, {"website", "https://kiln.example/"}})
                          << std::optional(cafe);
    // The same details under their other tag names must give the same place.
    QTest::newRow("contact tags") << result("Kiln", "51.5", "-0.12",
                                            {{"contact:phone", "+44 20 1"}, {"contact:website", "https://kiln.example/"}})
                                  << std::optional(cafe);
    Place plain = cafe;
    plain.phone.clear();
    plain.website.clear();
    // A web site without https is left out, but the place itself stays.
    QTest::newRow("plain web site dropped")
        << result("Kiln", "51.5", "-0.12", {{"website", "http://kiln.example/"}}) << std::optional(plain);
    Place unnamed = plain;
    // The name is taken from the address as it is, with its leading blank.
    unnamed.name = " Street, London, England";
    unnamed.address = unnamed.name;
    QTest::newRow("no name: its address") << result("", "51.5", "-0.12") << std::optional(unnamed);
    QJsonObject bare{{"lat", "1"}, {"lon", "2"}};
    // Coordinates alone are enough for a place; the texts just stay empty.
    QTest::newRow("neither name nor address") << bare << std::optional(Place{"", "", "", "", "", 1, 2});
    // Latitudes end at 90, so 91 refuses the whole place instead of being cut to the limit.
    QTest::newRow("latitude out of range") << result("X", "91", "0") << std::optional<Place>();
    QTest::newRow("no coordinate") << result("X", QJsonValue(), "0") << std::optional<Place>();
    QTest::newRow("numbers instead of text") << result("Kiln", 51.5, -0.12) << std::optional(plain);
}

void TestPlaces::geocoderAnswers()
{
    QFETCH(QJsonObject, answer);
    QFETCH(std::optional<Place>, expected);
    std::optional<Place> found;
    // If itemFrom gives nothing, found stays empty, so refused answers and converted ones can be
    // compared in the same way.
    if (const std::optional<PlaceSearch::Item> item = NominatimPlaceSearch::itemFrom(answer))
        found = placeFrom(*item);
    QCOMPARE(found, expected);
}

void TestPlaces::searchRequestAndLimits()
{
    HttpsPeer peer;
    QJsonArray many;
    // The peer sends all fifteen whatever limit is asked for, and number 1 has a latitude that
    // can't be read.
    for (int i = 0; i < 15; ++i)
        many.append(result(QString::number(i), i == 1 ? "x" : "10"));
    peer.on("GET", "/search", Reply::json(200, QJsonDocument(many)));
    FakeClock clock;
    NominatimPlaceSearch geocoder(addressesFor(peer), clock);

    // A query of nothing but white space ends with an empty list before any request is made.
    QCOMPARE(test::awaitTask(searchPlaces(geocoder, " \n ", 5)), QList<Place>());
    QCOMPARE(peer.requests().size(), 0);

    const QList<Place> five = test::awaitTask(searchPlaces(geocoder, " cafes  near  Kings Cross ", 5));
    // The answer is cut to five first and the unreadable one dropped afterwards, so four remain
    // and "2" moves up to index 1. Nothing is fetched from further down to fill the gap.
    QCOMPARE(five.size(), 4);
    QCOMPARE(five[1].name, QString("2"));
    const AccountPeer::Request request = peer.requests().value(0);
    // Blanks at the ends are trimmed, but the double ones inside are sent as they were typed.
    QCOMPARE(request.query, QString("q=cafes%20%20near%20%20Kings%20Cross&format=jsonv2&extratags=1&limit=5"));
    QCOMPARE(request.header("User-Agent"), QByteArray("Vimsel/9.9"));
    QCOMPARE(request.header("Accept"), QByteArray("application/json"));

    // Requests are spaced by this clock, so without the step the next search would wait for a time
    // that never comes.
    clock.advance(5);
    // A count of 0 is raised to 1.
    QCOMPARE(test::awaitTask(searchPlaces(geocoder, "cafe", 0)).size(), 1);
    QVERIFY(peer.requests().value(1).query.endsWith("limit=1"));
    clock.advance(5);
    // A count of 20 is lowered to 12, and the unreadable answer brings that down to 11.
    QCOMPARE(test::awaitTask(searchPlaces(geocoder, "cafe", 20)).size(), 11);
    QVERIFY(peer.requests().value(2).query.endsWith("limit=12"));

    clock.advance(5);
    // The handler takes over from the reply registered above. An object where a list belongs gives
    // an empty list of places.
    peer.setHandler([](const AccountPeer::Request&) {
        return std::optional<Reply>(Reply::json(200, QJsonObject{{"not", "a list"}}));
    });
    QCOMPARE(test::awaitTask(searchPlaces(geocoder, "cafe", 5)), QList<Place>());
}

void TestPlaces::oneRequestASecond()
{
    HttpsPeer peer;
    peer.on("GET", "/search", Reply::json(200, QJsonDocument(QJsonArray{result("A")})));
    FakeClock clock;
    NominatimPlaceSearch geocoder(addressesFor(peer), clock);
    bool firstDone = false;
    bool secondDone = false;
    bool thirdDone = false;
    // The search and the flag are parameters instead of captures, since a coroutine keeps its
    // parameters but not the lambda's captures. Both are references, so the three runs must finish
    // before this function returns.
    auto run = [](NominatimPlaceSearch& search, bool& done) -> QCoro::Task<> {
        auto asking = search.search("cafe", 5);
        co_await asking;
        done = true;
    };
    // A QCoro task starts at once and runs on even when its result is dropped. All three searches
    // are therefore waiting at the same clock time, and due at 0, 1 and 2 seconds.
    run(geocoder, firstDone);
    run(geocoder, secondDone);
    run(geocoder, thirdDone);
    QTRY_VERIFY_WITH_TIMEOUT(firstDone, 20000);
    // Real time passes here while the clock stands still, so a request sent too early would have
    // arrived.
    QTest::qWait(50);
    QCOMPARE(peer.requests().size(), 1);
    clock.advance(0.99);
    QTest::qWait(50);
    QCOMPARE(peer.requests().size(), 1);
    // 0.99 and 0.01 make the full second, and it lets exactly one more request go.
    clock.advance(0.01);
    QTRY_VERIFY_WITH_TIMEOUT(secondDone, 20000);
    QCOMPARE(peer.requests().size(), 2);
    // The waiting searches don't all leave together: the third has to wait a second after the
    // second one.
    QVERIFY(!thirdDone);
    clock.advance(1);
    QTRY_VERIFY_WITH_TIMEOUT(thirdDone, 20000);
    QCOMPARE(peer.requests().size(), 3);
}

void TestPlaces::links_data()
{
    QTest::addColumn<Place>("target");
    QTest::addColumn<QByteArray>("directions");
    QTest::addColumn<QByteArray>("map");
    QTest::newRow("plain") << place(51.5, -0.12, "Kiln")
                           << QByteArray("https://maps.apple.com/?daddr=51.5,-0.12&q=Kiln&dirflg=d")
                           << QByteArray("https://maps.apple.com/?q=Kiln&ll=51.5,-0.12");
    // Coordinates are written with as many digits as it takes to read the same number back, which
    // is why 0.1 + 0.2 shows its last digit, and without an exponent, so 1e-7 becomes 0.0000001.
    QTest::newRow("ampersand and blanks")
        << place(0.1 + 0.2, 1e-7, "Fish & Chips 100%")
        << QByteArray("https://maps.apple.com/?daddr=0.30000000000000004,0.0000001&q=Fish%20%26%20Chips%20100%25&dirflg=d")
        << QByteArray("https://maps.apple.com/?q=Fish%20%26%20Chips%20100%25&ll=0.30000000000000004,0.0000001");
}

void TestPlaces::links()
{
    QFETCH(Place, target);
    QFETCH(QByteArray, directions);
    QFETCH(QByteArray, map);
    const QUrl maps("https://maps.apple.com/");
    QCOMPARE(directionsURL(target, maps).toEncoded(), directions);
    QCOMPARE(mapsURL(target, maps).toEncoded(), map);
    // An ampersand left bare would end the name early. Reading the value back must give the whole
    // name.
    QCOMPARE(QUrlQuery(directionsURL(target, maps)).queryItemValue("q", QUrl::FullyDecoded), target.name);
}

void TestPlaces::framing()
{
    // A single place: 12 km across, centred on it.
    const QRectF single = mapAreaFor({place(60, 10)});
    // The metres in a map point depend on the latitude, so the width is turned back into metres at
    // 60 degrees.
    QVERIFY(std::abs(single.width() * MapGeometry::metresPerMapPoint(60) - 12'000) < 1e-6);
    QCOMPARE(single.width(), single.height());
    const QPointF centre = MapGeometry::mapPoint(60, 10);
    QVERIFY(std::abs(single.center().x() - centre.x()) < 1e-6 && std::abs(single.center().y() - centre.y()) < 1e-6);

    // Two places close together still get 1,000 map points each side.
    const QPointF a = MapGeometry::mapPoint(51.5, -0.12);
    const QPointF b = MapGeometry::mapPoint(51.5, -0.1199);
    const QRectF close = mapAreaFor({place(51.5, -0.12), place(51.5, -0.1199)});
    // 18 % of an extent this small is less than 1000, so the minimum applies. The left edge is
    // measured from the smaller x; both places have the same latitude, so either y will do for the
    // top.
    QVERIFY(std::abs(close.left() - (std::min(a.x(), b.x()) - 1000)) < 1e-6);
    QVERIFY(std::abs(close.top() - (a.y() - 1000)) < 1e-6);

    // Far apart: 18 % of the extent.
    const QRectF wide = mapAreaFor({place(50, 0), place(40, 10)});
    const QPointF c = MapGeometry::mapPoint(50, 0);
    const QPointF d = MapGeometry::mapPoint(40, 10);
    // The extent counts one map point for the place itself, hence the + 1. With 0.18 added on each
    // side the factor is 1 + 2 × 0.18 = 1.36.
    const double width = d.x() - c.x() + 1;
    QVERIFY(std::abs(wide.width() - width * 1.36) < 1e-3);
    QVERIFY(std::abs(wide.height() - (d.y() - c.y() + 1) * 1.36) < 1e-3);
}

void TestPlaces::dotsAlternateAndStayInside()
{
    FixedRenderer renderer;
    // The first, second and fourth lie within a few hundredths of a degree of each other; the
    // third is far away.
    const QList<Place> places{place(10, 10), place(10.01, 10.01), place(-10, 40), place(10.02, 9.99)};
    // Shows only the neighbourhood of the first, second and fourth places.
    const QRectF around = mapAreaFor({places[0], places[1], places[3]});
    renderer.shown = MapGeometry::fitted(around, QSizeF(364, 150));
    // Only used to turn map points into pixels. Its image supplies the size and its pixels are
    // never read.
    MapPicture probe{QImage(364, 150, QImage::Format_ARGB32), *renderer.shown};
    const std::optional<QImage> map = test::awaitTask(mapSnapshot(places, QSize(364, 150), renderer));
    QVERIFY(map);
    QCOMPARE(map->size(), QSize(364, 150));
    const auto pixelAt = [&](const Place& p) {
        const QPointF point = probe.pointFor(MapGeometry::mapPoint(p.latitude, p.longitude));
        return map->pixel(point.toPoint());
    };
    QVERIFY(near(pixelAt(places[0]), violet));
    QVERIFY(near(pixelAt(places[1]), cyan));
    // Third place is off the picture; the fourth keeps its odd position.
    QVERIFY(near(pixelAt(places[3]), cyan));
    int coloured = 0;
    for (int y = 0; y < map->height(); ++y) {
        for (int x = 0; x < map->width(); ++x)
            coloured += near(map->pixel(x, y), violet) || near(map->pixel(x, y), cyan);
    }
    // Three dots of 12 points, nothing else coloured.
    QVERIFY(coloured > 3 * 50 && coloured < 3 * 120);

    QVERIFY(test::awaitTask(mapSnapshot(places, QSize(100, 3000), renderer)));
    // The width is raised to 120 and the height lowered to 2000, each on its own, so the shape
    // isn't kept.
    QCOMPARE(renderer.askedSize, QSize(120, 2000));
}

void TestPlaces::noDrawablePlaceNoMap()
{
    FixedRenderer renderer;
    // One latitude is beyond 90 and one longitude is not a number, so no place is left to draw.
    QCOMPARE(test::awaitTask(mapSnapshot({place(95, 0), place(0, std::nan(""))}, QSize(364, 150), renderer)),
             std::optional<QImage>());
    QCOMPARE(test::awaitTask(mapSnapshot({}, QSize(364, 150), renderer)), std::optional<QImage>());
    // Still empty, so neither call got as far as asking the renderer for a picture.
    QCOMPARE(renderer.askedSize, QSize());
}

void TestPlaces::tilesFromThePeer()
{
    HttpsPeer peer;
    const QByteArray tile = greyTile();
    peer.setHandler([tile](const AccountPeer::Request& request) -> std::optional<Reply> {
        if (request.path.startsWith("/tiles/"))
            return Reply::raw(200, tile, "image/png");
        return std::nullopt;
    });
    TileMapRenderer renderer(addressesFor(peer));
    const QList<Place> places{place(51.50, -0.12), place(51.52, -0.10)};
    const std::optional<QImage> map = test::awaitTask(mapSnapshot(places, QSize(364, 150), renderer));
    QVERIFY(map);
    QCOMPARE(map->size(), QSize(364, 150));
    QVERIFY(!peer.requests().isEmpty());
    for (const AccountPeer::Request& request : peer.requests()) {
        QCOMPARE(request.header("User-Agent"), QByteArray("Vimsel/9.9"));
        // The three placeholders in the tile address must all have been replaced by whole numbers.
        QVERIFY(request.path.contains(QRegularExpression("^/tiles/\\d+/\\d+/\\d+\\.png$")));
    }
    // The renderer is expected to show the area widened to the shape of the picture, so the same
    // fitting here tells where the dots must be.
    const QRectF shown = MapGeometry::fitted(mapAreaFor(places), QSizeF(364, 150));
    MapPicture probe{QImage(364, 150, QImage::Format_ARGB32), shown};
    const QPoint first = probe.pointFor(MapGeometry::mapPoint(51.50, -0.12)).toPoint();
    const QPoint second = probe.pointFor(MapGeometry::mapPoint(51.52, -0.10)).toPoint();
    QVERIFY(near(map->pixel(first), violet));
    QVERIFY(near(map->pixel(second), cyan));
    // The tiles are darkened: grey 200 becomes well under that.
    const QRgb ground = map->pixel(5, 5);
    // The pixel lies in the corner, away from both dots. The lower bound makes sure that the tile
    // is still visible and not just black.
    QVERIFY(qRed(ground) < 150 && qRed(ground) > 60);
}

void TestPlaces::aMissingTileGivesNoMap()
{
    HttpsPeer peer;
    const QByteArray tile = greyTile();
    int served = 0;
    // Tiles are counted as they arrive, so the second request fails whichever tile it is for. The
    // counter is captured by reference, so the check at the end sees the same number.
    peer.setHandler([tile, &served](const AccountPeer::Request&) -> std::optional<Reply> {
        return ++served == 2 ? Reply::raw(404, "gone") : Reply::raw(200, tile, "image/png");
    });
    TileMapRenderer renderer(addressesFor(peer));
    QCOMPARE(test::awaitTask(mapSnapshot({place(51.50, -0.12), place(51.52, -0.10)}, QSize(364, 150), renderer)),
             std::optional<QImage>());
    // Without a second request the missing tile would never have been served, and an empty result
    // would prove nothing.
    QVERIFY(served > 1);
}

QTEST_MAIN(TestPlaces)
#include "tst_places.moc"
