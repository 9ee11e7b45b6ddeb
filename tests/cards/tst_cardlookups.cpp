/*
 * Runs the result card from a find call to the content it ends up showing, over real HTTPS
 * requests to local peers. Before each test, init builds the peers, points the lookup service's
 * addresses at them and hands that service to a new card. A test registers the replies, starts a
 * lookup and then lets the event loop turn until the card's content changes. Two kinds of time run
 * side by side: the peers answer in real time, while the card's budget moves only when a test
 * advances the fake clock.
 */
#include "cards/ResultCardModel.h"
#include "cards/WebLookupService.h"
#include "voice/api/SoundCues.h"

#include "FakeClock.h"
#include "FakeNotchStack.h"
#include "HttpsPeer.h"

#include <QBuffer>
#include <QJsonArray>
#include <QJsonObject>
#include <QQmlEngine>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// Statically linked QML plugins have to be named here, otherwise the linker may drop them and the
// engine can't find their modules under the import path set in initTestCase.
Q_IMPORT_QML_PLUGIN(Vimsel_CardsPlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_KitPlugin)

using namespace vimsel;
using vimsel::test::AccountPeer;
using vimsel::test::HttpsPeer;
using Reply = AccountPeer::Reply;

namespace {

class RecordedCues final : public SoundCues {
public:
    void play(Cue cue, double) override { played.append(SoundCues::name(cue)); }
    QStringList played;
};

QByteArray jpeg(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return bytes;
}

} // namespace

// The result card with the real lookups, every service a loopback peer and
// the card's own time on a fake clock.
class TestCardLookups : public QObject {
    Q_OBJECT

private:
    // The engine, clock, stack and cues live through all the tests, so the clock isn't set back
    // between them. The card comes last because it uses everything above it, and members are
    // destroyed in reverse order.
    QQmlEngine m_engine;
    test::FakeClock m_clock;
    test::FakeNotchStack m_stack;
    RecordedCues m_cues;
    std::unique_ptr<HttpsPeer> m_web;
    std::unique_ptr<HttpsPeer> m_open;
    std::unique_ptr<HttpsPeer> m_pictures;
    std::unique_ptr<HttpsPeer> m_geocoder;
    std::unique_ptr<WebLookupService> m_lookups;
    std::unique_ptr<ResultCardModel> m_card;

    // One search result whose picture and thumbnail both lie on the pictures peer, so a test can
    // tell from the path what was fetched. The 800 by 600 is only what the result claims; the
    // served picture may differ.
    QJsonObject found(const QString& name, const QString& page = {})
    {
        QJsonObject result{{"image", m_pictures->baseUrl() + "/" + name + ".jpg"},
                           {"title", name},
                           {"width", 800},
                           {"height", 600}};
        // Without a page the key is left out altogether rather than sent empty.
        if (!page.isEmpty())
            result.insert("url", page);
        result.insert("thumbnail", m_pictures->baseUrl() + "/" + name + "-small.jpg");
        return result;
    }

    // A search takes two requests: the first page yields the vqd token, and /i.js then yields the
    // results. Both need a reply, or no candidate reaches the card.
    void serveWebWide(const QJsonArray& results)
    {
        m_web->on("GET", "/", Reply::raw(200, "vqd=12345678", "text/html"));
        m_web->on("GET", "/i.js", Reply::json(200, QJsonObject{{"results", results}}));
    }

private Q_SLOTS:
    void initTestCase() { m_engine.addImportPath(QStringLiteral("qrc:/qt/qml")); }

    void init()
    {
        m_web = std::make_unique<HttpsPeer>();
        m_open = std::make_unique<HttpsPeer>();
        m_pictures = std::make_unique<HttpsPeer>();
        m_geocoder = std::make_unique<HttpsPeer>();
        // The open sources find nothing; Commons and Wikipedia share the peer.
        m_open->on("GET", "/v1/images/", Reply::json(200, QJsonObject{{"results", QJsonArray{}}}));
        m_open->on("GET", "/w/api.php", Reply::raw(500, "down"));
        WebServiceAddresses addresses;
        addresses.duckDuckGo = QUrl(m_web->baseUrl() + "/");
        addresses.openverse = QUrl(m_open->baseUrl());
        addresses.commons = QUrl(m_open->baseUrl());
        addresses.wikipedia = QUrl(m_open->baseUrl());
        addresses.geocoder = QUrl(m_geocoder->baseUrl());
        // Tiles and place search share a peer, so its request count covers both.
        addresses.tiles = m_geocoder->baseUrl() + "/tiles/{z}/{x}/{y}.png";
        addresses.requests.ssl = HttpsPeer::clientConfiguration();
        m_lookups = std::make_unique<WebLookupService>(addresses, m_clock);
        ResultCardModel::Services services;
        services.stack = &m_stack;
        services.cues = &m_cues;
        services.lookups = m_lookups.get();
        m_card = std::make_unique<ResultCardModel>(m_engine, m_clock, std::move(services));
        m_cues.played.clear();
    }

    // The card was given a bare pointer to the lookups, so it has to go first.
    void cleanup()
    {
        m_card.reset();
        m_lookups.reset();
    }

    void notFoundThenFound()
    {
        serveWebWide({found("first", "https://first.example/page"), found("second", "https://second.example/page")});
        m_pictures->on("GET", "/first.jpg", Reply::raw(404, "gone"));
        m_pictures->on("GET", "/second.jpg", Reply::raw(200, jpeg(300, 200), "image/jpeg"));
        m_card->findPhoto("eiffel  tower");
        // The fake clock stands still here, so the card's budget can't run out however long the
        // real requests take.
        QTRY_COMPARE_WITH_TIMEOUT(m_card->content().what, ResultCardContent::Case::reference, 20000);
        QCOMPARE(m_card->content().subject, QString("eiffel tower"));
        QCOMPARE(m_card->content().credit, std::optional<QString>("second.example · via DuckDuckGo"));
        QCOMPARE(m_card->content().source, std::optional<QUrl>(QUrl("https://second.example/page")));
        // 300 by 200 is the size of the JPEG served, not the 800 by 600 claimed in the result.
        QCOMPARE(m_card->content().picture.size(), QSize(300, 200));
        QCOMPARE(m_cues.played, (QStringList{"whoosh", "photo"}));
    }

    void silentServersGiveTheStrip()
    {
        serveWebWide({found("a"), found("b"), found("c")});
        // Never within the test: the card's own budget ends it.
        m_pictures->on("GET", "/a.jpg", Reply::raw(200, jpeg(300, 200), "image/jpeg").withDelay(60'000));
        m_card->findPhoto("eiffel tower");
        // The clock may move only once the download is under way; otherwise the budget would be
        // spent on the search instead.
        QTRY_VERIFY_WITH_TIMEOUT(m_pictures->requests().size() == 1, 20000);
        m_clock.advance(11);
        QCOMPARE(m_card->content().what, ResultCardContent::Case::loading);
        // 11 s still shows loading and 12.01 s doesn't, so the budget ends between the two. The 5
        // s of real waiting below is far less than the 60 s delay, so the late reply can't be what
        // ends the loading.
        m_clock.advance(1.01);
        QTRY_COMPARE_WITH_TIMEOUT(m_card->content().what, ResultCardContent::Case::images, 5000);
        QCOMPARE(m_card->content().pictures.size(), 3);
        // The other candidates were skipped, not asked for.
        QVERIFY(m_pictures->requestsTo("GET", "/b.jpg").isEmpty());
        QCOMPARE(m_cues.played, QStringList{"whoosh"});
        // The strip's thumbnails are asked for and answered.
        QTRY_VERIFY_WITH_TIMEOUT(m_pictures->requestsTo("GET", "/c-small.jpg").size() == 1, 20000);
    }

    // A newer request must win over an older one still running. The photo reply is held back for
    // 400 ms, so it arrives after findPlaces has been called.
    void photosThenPlaces()
    {
        m_open->on("GET", "/v1/images/",
                   Reply::json(200, QJsonObject{{"results", QJsonArray{QJsonObject{{"url", "https://o.example/1.jpg"}}}}})
                       .withDelay(400));
        m_geocoder->on("GET", "/search",
                       Reply::json(200, QJsonDocument(QJsonArray{QJsonObject{
                                            {"name", "Kiln"}, {"display_name", "Kiln, London"}, {"lat", "51.5"}, {"lon", "-0.12"}}})));
        m_geocoder->on("GET", "/tiles/", Reply::raw(404, "none"));
        m_card->findPhotos("foxes");
        m_card->findPlaces("cafes");
        QTRY_COMPARE_WITH_TIMEOUT(m_card->content().what, ResultCardContent::Case::places, 20000);
        QCOMPARE(m_card->content().places.size(), 1);
        // The map fails (every tile is missing): the list stays without one.
        QTRY_VERIFY_WITH_TIMEOUT(m_geocoder->requests().size() > 1, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!m_open->requestsTo("GET", "/v1/images/").isEmpty(), 20000);
        // The photo request has arrived by now, and 600 ms outlasts its 400 ms delay. A late photo
        // answer has had its chance to replace the places.
        QTest::qWait(600);
        QCOMPARE(m_card->content().what, ResultCardContent::Case::places);
        QVERIFY(!m_card->content().map);
        QVERIFY(!m_cues.played.contains("photo"));
    }
};

QTEST_MAIN(TestCardLookups)
#include "tst_cardlookups.moc"
