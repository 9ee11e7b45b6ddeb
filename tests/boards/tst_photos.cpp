// The encyclopedia photo finder and the reference-photo race against a real
// TLS peer on 127.0.0.1: page order, refused answers, https-only pictures,
// the time limits scaled down, and the race's winners and time-outs.

#include "AwaitTask.h"
#include "HttpsPeer.h"

#include "boards/PhotoFinder.h"
#include "boards/ReferencePhotos.h"
#include "cards/ImageDownload.h"
#include "cards/WebRequests.h"
#include "cards/api/WebLookups.h"
#include "kit/CopyOf.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImageWriter>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <QUrlQuery>

using namespace vimsel;
using Reply = test::AccountPeer::Reply;

namespace {

// Each picture is one flat colour, so the tests can tell which address was downloaded from any
// single pixel. PNG is lossless and the format has no alpha, which lets a sample such as pixel (5,
// 5) be compared for exact equality with the fill colour.
QByteArray png(QColor color = Qt::darkCyan, int side = 120)
{
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    // The buffer writes straight into `bytes` through the pointer, so nothing has to be copied out
    // after the writer is done.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "png").write(image);
    return bytes;
}

// An argument of `std::nullopt` leaves its key out of the object altogether, rather than writing
// null or 0. That is how the tests make a page with no place in the search order or one with no
// picture.
QJsonObject page(std::optional<int> index, std::optional<QString> thumbnail)
{
    QJsonObject out{{"title", "A page"}};
    if (index)
        out.insert(QStringLiteral("index"), *index);
    if (thumbnail)
        out.insert(QStringLiteral("thumbnail"), QJsonObject{{"source", *thumbnail}, {"width", 800}});
    return out;
}

// An answer whose one page has its thumbnail at `source`.
QByteArray thumbnailAt(const char* source)
{
    // This page has no index, and the address is used exactly as given. The data functions need
    // that, since they run before `init()` has made a peer whose base address could be put in
    // front.
    const QJsonObject pages{{"1", QJsonObject{{"thumbnail", QJsonObject{{"source", QString::fromLatin1(source)}}}}}};
    return QJsonDocument(QJsonObject{{"query", QJsonObject{{"pages", pages}}}}).toJson();
}

// Pages are keyed by strings, and QJsonObject keeps its keys sorted. The order in which a test
// lists its pages therefore carries no meaning; only the index inside a page can express rank.
Reply pages(const QJsonObject& byKey)
{
    return Reply::json(200, QJsonObject{{"query", QJsonObject{{"pages", byKey}}}});
}

// The web picture search of the answer cards, reduced to one route of the
// peer: "/web" answers with the full addresses of its hits.
class PeerLookups final : public WebLookups {
public:
    // Only a reference is kept, so the peer must outlive these lookups.
    explicit PeerLookups(test::HttpsPeer& peer) : m_peer(peer) {}
    QCoro::Task<QList<WebImage>> searchPictures(QString, int) override { co_return {}; }
    QCoro::Task<QList<WebImage>> findPictures(QString subject, int limit) override
    {
        WebRequestOptions options;
        options.ssl = test::HttpsPeer::clientConfiguration();
        options.timeout = std::chrono::milliseconds(20000);
        const QUrl url(m_peer.baseUrl() + QStringLiteral("/web?q=") + QString::fromLatin1(QUrl::toPercentEncoding(subject)));
        // A failed fetch yields no body. It is replaced by an empty one, which parses to a null
        // document whose array is empty, so a failure and an empty answer both end as no hits.
        const std::optional<QByteArray> body = co_await fetchWebData(url, "application/json", {}, options);
        QList<WebImage> hits;
        for (const QJsonValue& full : QJsonDocument::fromJson(body.value_or(QByteArray())).array()) {
            // The limit counts addresses of every scheme, because nothing is filtered here. With a
            // limit of 2, an https address in third place would never reach the caller.
            if (hits.size() < limit)
                hits.append({QUrl(), QUrl(full.toString()), std::nullopt, QString(), QString()});
        }
        co_return copyOf(hits);
    }
    QCoro::Task<std::optional<QImage>> downloadImage(QUrl url, double timeout, qint64 maxBytes,
                                                     std::stop_token stop) override
    {
        // The function is no coroutine itself, so the count goes up at the call, before the
        // returned task has made any progress. Failed and cancelled downloads count as well.
        ++downloads;
        WebRequestOptions options;
        options.ssl = test::HttpsPeer::clientConfiguration();
        // The namespace is required: inside the class the plain name finds this four-argument
        // member and hides the free function.
        return vimsel::downloadImage(std::move(url), timeout, maxBytes, options, std::move(stop));
    }
    QCoro::Task<QList<Place>> searchPlaces(QString, int) override { co_return {}; }
    QCoro::Task<std::optional<QImage>> mapSnapshot(QList<Place>, QSize) override { co_return std::nullopt; }
    QCoro::Task<std::optional<StockQuote>> fetchQuote(QString, QString) override { co_return std::nullopt; }

    int downloads = 0;

private:
    test::HttpsPeer& m_peer;
};

} // namespace

// Lets the enum travel through a QTest data column. The macro specialises a template, so it has to
// stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(PhotoFinder::Missing)

class TestPhotos : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs before each test function and each data row, so neither the routes nor the request log
    // of one case can leak into the next. The exact request counts below depend on that.
    void init() { m_peer = std::make_unique<test::HttpsPeer>(); }
    void cleanup() { m_peer.reset(); }

    void theFirstPageByIndexWithAThumbnail()
    {
        const QString base = m_peer->baseUrl();
        // Key order and index order disagree on purpose. Key "10" comes first but has index 2,
        // while key "11" has index 1 and must win. Key "12" has no thumbnail at all.
        m_peer->on("GET", QStringLiteral("/w/api.php"),
                   pages({{"10", page(2, base + "/two.png")}, {"11", page(1, base + "/one.png")},
                          {"12", page(3, std::nullopt)}}));
        m_peer->on("GET", QStringLiteral("/one.png"), Reply::raw(200, png(Qt::red), "image/png"));
        m_peer->on("GET", QStringLiteral("/two.png"), Reply::raw(200, png(Qt::blue), "image/png"));
        const PhotoFinder::Result found = find(QStringLiteral("Eiffel Tower"));
        QVERIFY(std::holds_alternative<QImage>(found));
        QCOMPARE(std::get<QImage>(found).pixelColor(5, 5), QColor(Qt::red));
        const auto searches = m_peer->requestsTo("GET", QStringLiteral("/w/api.php"));
        QCOMPARE(searches.size(), 1);
        // The raw query string is compared, so the order of the parameters, the limit of three
        // hits and the space encoded as %20 are all pinned. Any change to how the finder builds
        // its address has to be repeated here.
        QCOMPARE(searches.first().query,
                 QStringLiteral("action=query&format=json&generator=search&gsrsearch=Eiffel%20Tower&gsrlimit=3"
                                "&prop=pageimages&piprop=thumbnail&pithumbsize=800"));
        QCOMPARE(searches.first().header("user-agent"), std::optional<QByteArray>("Vimsel/1.0 (Linux assistant)"));
        // A page without an index comes after index 98.
        m_peer->on("GET", QStringLiteral("/w/api.php"),
                   pages({{"1", page(std::nullopt, base + "/two.png")}, {"2", page(98, base + "/one.png")}}));
        // The page without an index has the smaller key "1" and leads to the blue picture. Red
        // shows that a missing index ranks behind 98 and is not read as 0.
        QCOMPARE(std::get<QImage>(find(QStringLiteral("x"))).pixelColor(5, 5), QColor(Qt::red));
    }

    void noPicture_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<PhotoFinder::Missing>("missing");
        QTest::newRow("not JSON") << QByteArray("<html>") << PhotoFinder::Missing::none;
        QTest::newRow("a top-level array") << QByteArray("[]") << PhotoFinder::Missing::none;
        QTest::newRow("no thumbnails") << QByteArray(R"({"query":{"pages":{"1":{"index":1}}}})")
                                       << PhotoFinder::Missing::none;
        // The page is the number 3 where an object is expected. It must be passed over like a page
        // without a thumbnail.
        QTest::newRow("a page that is no object") << QByteArray(R"({"query":{"pages":{"1":3}}})")
                                                  << PhotoFinder::Missing::none;
        QTest::newRow("a file address") << thumbnailAt("file:" "///etc/passwd")
                                        << PhotoFinder::Missing::none;
        QTest::newRow("a plain http address")
            << thumbnailAt("http:" "//127.0.0.1/x.png")
            << PhotoFinder::Missing::none;
        QTest::newRow("a body of 200,000 bytes")
            << (QByteArray("{\"query\":{\"pages\":{}},\"pad\":\"") + QByteArray(200000 - 33, 'x') + "\"}")
            << PhotoFinder::Missing::none;
    }
    void noPicture()
    {
        QFETCH(QByteArray, body);
        QFETCH(PhotoFinder::Missing, missing);
        m_peer->on("GET", QStringLiteral("/w/api.php"), Reply::raw(200, body, "application/json"));
        const PhotoFinder::Result found = find(QStringLiteral("x"));
        // Checked before `std::get`, which throws when the variant holds the other alternative.
        QVERIFY(std::holds_alternative<PhotoFinder::Missing>(found));
        QCOMPARE(std::get<PhotoFinder::Missing>(found), missing);
        // Only the search reached the peer.
        QCOMPARE(m_peer->requests().size(), 1);
    }

    void picturesThatDoNotCome()
    {
        const QString base = m_peer->baseUrl();
        m_peer->on("GET", QStringLiteral("/w/api.php"), pages({{"1", page(1, base + "/pic")}}));
        // In turn: bytes that are no picture, a picture trickling in past the
        // search's limit, and one that never comes.
        m_peer->on("GET", QStringLiteral("/pic"), Reply::raw(200, "<html>not found</html>", "text/html"));
        // The chunk size is a quarter of the picture plus one byte, so rounding cannot leave a
        // fifth chunk and the step is never zero. A picture of 1000 bytes goes out in steps of
        // 251, starting at 0, 251, 502 and 753. Four chunks at 400 ms each take about 1600 ms:
        // past the search limit of 1000 ms, but within the picture limit of 4000 ms.
        Reply trickle = Reply::raw(200, QByteArray(), "image/png");
        const QByteArray bytes = png();
        for (qsizetype at = 0; at < bytes.size(); at += bytes.size() / 4 + 1)
            trickle.chunks.append({bytes.mid(at, bytes.size() / 4 + 1), 400});
        m_peer->on("GET", QStringLiteral("/pic"), trickle);
        // The 6000 ms delay exceeds the picture limit of 4000 ms set in `find()`, so this one must
        // end as timed out.
        m_peer->on("GET", QStringLiteral("/pic"), Reply::raw(200, bytes, "image/png").withDelay(6000));
        // The three finds use up the /pic replies in the order they were queued, so their order
        // matters. The single search reply serves all three.
        QCOMPARE(std::get<PhotoFinder::Missing>(find(QStringLiteral("x"))), PhotoFinder::Missing::none);
        QVERIFY(std::holds_alternative<QImage>(find(QStringLiteral("x"))));
        QCOMPARE(std::get<PhotoFinder::Missing>(find(QStringLiteral("x"))), PhotoFinder::Missing::timedOut);
        // A search that does not answer in time is out of time too.
        m_peer = std::make_unique<test::HttpsPeer>();
        // `find()` asks the current peer for its address on each call and so follows the
        // replacement. The delay of 3000 ms outlasts the search limit of 1000 ms.
        m_peer->on("GET", QStringLiteral("/w/api.php"), pages({}).withDelay(3000));
        QCOMPARE(std::get<PhotoFinder::Missing>(find(QStringLiteral("x"))), PhotoFinder::Missing::timedOut);
    }

    void theWebLosesThenTheEncyclopediaWins()
    {
        const QString base = m_peer->baseUrl();
        m_peer->on("GET", QStringLiteral("/web"), Reply::json(200, QJsonDocument(QJsonArray{})));
        // The web side has already come up empty when this answer arrives 300 ms later. The race
        // must not take the first finished side for the result when that side has no picture.
        m_peer->on("GET", QStringLiteral("/w/api.php"), pages({{"1", page(1, base + "/e.png")}}).withDelay(300));
        m_peer->on("GET", QStringLiteral("/e.png"), Reply::raw(200, png(Qt::green), "image/png"));
        const std::optional<QImage> photo = race(QStringLiteral("steam engine"), 10);
        QVERIFY(photo);
        QCOMPARE(photo->pixelColor(5, 5), QColor(Qt::green));
    }

    void theWebSkipsAddressesThatAreNotHttps()
    {
        const QString base = m_peer->baseUrl();
        m_peer->on("GET", QStringLiteral("/web"),
                   Reply::json(200, QJsonDocument(QJsonArray{"http:" "//127.0.0.1/a.png", "ftp:" "//x/b.png", base + "/w.png"})));
        // The encyclopedia is slow and has no pages, so the blue picture can only come from the
        // web side.
        m_peer->on("GET", QStringLiteral("/w/api.php"), pages({}).withDelay(2000));
        m_peer->on("GET", QStringLiteral("/w.png"), Reply::raw(200, png(Qt::blue), "image/png"));
        const QString subject = QString(100, u's');
        // Built by hand instead of through `race()`, because the test reads the download count
        // afterwards.
        PeerLookups lookups(*m_peer);
        ReferencePhotos photos({&lookups, QUrl(m_peer->baseUrl()), test::HttpsPeer::clientConfiguration()});
        const std::optional<QImage> photo = test::awaitTask(photos.referencePhoto(subject, 10));
        QVERIFY(photo);
        // One download for three hits shows that the http and ftp addresses were dropped before a
        // download was tried, not merely that they failed.
        QCOMPARE(lookups.downloads, 1);
        // The web search gets the whole subject, the encyclopedia its first 80 characters.
        QCOMPARE(QUrlQuery(m_peer->requestsTo("GET", QStringLiteral("/web")).first().query).queryItemValue("q"),
                 subject);
        // `first()` needs a logged request, so this also relies on the encyclopedia having been
        // asked although the web side won.
        QCOMPARE(QUrlQuery(m_peer->requestsTo("GET", QStringLiteral("/w/api.php")).first().query)
                     .queryItemValue("gsrsearch"),
                 subject.left(80));
    }

    void bothEmptyIsNoneBeforeTheTimer()
    {
        m_peer->on("GET", QStringLiteral("/web"), Reply::json(200, QJsonDocument(QJsonArray{})));
        m_peer->on("GET", QStringLiteral("/w/api.php"), pages({}));
        QElapsedTimer timer;
        timer.start();
        // The limit is 20 seconds, so finishing in under 10 means the race ended once both sides
        // had nothing left to offer.
        QVERIFY(!race(QStringLiteral("boat"), 20));
        QVERIFY2(timer.elapsed() < 10000, "it waited for the timer");
    }

    void bothSlowIsNoneAfterTheLimit()
    {
        const QString base = m_peer->baseUrl();
        m_peer->on("GET", QStringLiteral("/web"), Reply::json(200, QJsonDocument(QJsonArray{base + "/w.png"})).withDelay(9000));
        m_peer->on("GET", QStringLiteral("/w/api.php"), pages({{"1", page(1, base + "/e.png")}}).withDelay(9000));
        QElapsedTimer timer;
        timer.start();
        // The limit is in seconds: 0.5 here matches the 500 ms checked next. Both answers are held
        // back for 9000 ms, so the upper bound of 6000 ms leaves room for a slow machine and still
        // tells the timer from the answers.
        QVERIFY(!race(QStringLiteral("boat"), 0.5));
        QVERIFY(timer.elapsed() >= 500);
        // Ended by the timer, not by the slow answers.
        QVERIFY2(timer.elapsed() < 6000, qPrintable(QString::number(timer.elapsed())));
    }

private:
    // The delays chosen in `picturesThatDoNotCome()` are measured against these two limits, so
    // changing either means working those delays out again.
    PhotoFinder::Result find(const QString& query)
    {
        PhotoFinder::Options options;
        options.site = QUrl(m_peer->baseUrl());
        options.ssl = test::HttpsPeer::clientConfiguration();
        options.searchLimit = std::chrono::milliseconds(1000);
        options.pictureLimit = std::chrono::milliseconds(4000);
        return test::awaitTask(PhotoFinder::find(query, options));
    }

    std::optional<QImage> race(const QString& subject, double limit)
    {
        // `photos` is given a pointer to `lookups`, so `lookups` is declared first and destroyed
        // last. Both stay alive until `awaitTask` has returned the result.
        PeerLookups lookups(*m_peer);
        ReferencePhotos photos({&lookups, QUrl(m_peer->baseUrl()), test::HttpsPeer::clientConfiguration()});
        return test::awaitTask(photos.referencePhoto(subject, limit));
    }

    // Held by pointer so that a test can swap in a fresh peer halfway through. It is null between
    // tests.
    std::unique_ptr<test::HttpsPeer> m_peer;
};

QTEST_MAIN(TestPhotos)
#include "tst_photos.moc"
