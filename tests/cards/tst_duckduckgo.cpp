/*
 * Checks the image search in two halves: the requests it sends and the results it keeps. Whole
 * searches run against a local HTTPS peer that serves first a page holding a vqd token and then
 * the JSON results. The filter rules are tried directly on single result objects, without a
 * network. A failed search gives an empty optional, which is not the same as a list with few
 * pictures.
 */
#include "cards/DuckDuckGoImages.h"

#include "AwaitTask.h"
#include "HttpsPeer.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>
#include <QUrlQuery>

using namespace vimsel;
using vimsel::test::AccountPeer;
using vimsel::test::HttpsPeer;
using Reply = AccountPeer::Reply;

namespace {

// A result that passes the filters as it stands. The number goes into each address, so a test can
// see which result came through, and the bold tags in the title must be gone from the parsed one.
QJsonObject result(int n, int width = 800, int height = 600)
{
    return {{"image", QStringLiteral("https://img.example/%1.jpg").arg(n)},
            {"thumbnail", QStringLiteral("https://thumb.example/%1.jpg").arg(n)},
            {"url", QStringLiteral("https://page.example/%1").arg(n)},
            {"title", QStringLiteral("<b>Photo %1</b>").arg(n)},
            {"width", width},
            {"height", height}};
}

// The object is taken by value, so calls can be nested without touching the original.
QJsonObject without(QJsonObject object, const QString& key)
{
    object.remove(key);
    return object;
}

QJsonObject with(QJsonObject object, const QString& key, const QJsonValue& value)
{
    object.insert(key, value);
    return object;
}

// The address ends in a slash because it is also compared as the Referer of the second request.
std::optional<QList<WebImage>> search(HttpsPeer& peer, int count)
{
    WebRequestOptions options;
    options.ssl = HttpsPeer::clientConfiguration();
    return test::awaitTask(searchDuckDuckGo("red fox", count, QUrl(peer.baseUrl() + "/"), options));
}

} // namespace

class TestDuckDuckGo : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void tokens_data();
    void tokens();
    void filters_data();
    void filters();
    void firstCountOfTheFirstThirty();
};

// An empty token column means that the page must be refused and no image search sent.
void TestDuckDuckGo::tokens_data()
{
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QString>("token");
    QTest::newRow("bare") << QByteArray("x vqd=4-1234567890 y") << "4-1234567890";
    QTest::newRow("double quote") << QByteArray("vqd=\"4-1234567890\"") << "4-1234567890";
    QTest::newRow("single quote") << QByteArray("vqd='4-1234567890'") << "4-1234567890";
    // Three digits are too few for a token, but the scan goes on to the next vqd.
    QTest::newRow("short one passed over") << QByteArray("vqd=123 vqd=87654321") << "87654321";
    // Seventy digits go in and the first sixty are used.
    QTest::newRow("long one cut") << "vqd=" + QByteArray(70, '7') << QString(60, '7');
    QTest::newRow("none") << QByteArray("<html>nothing</html>") << QString();
    QTest::newRow("capitals") << QByteArray("VQD=12345678") << QString();
    // The token itself is readable, yet the two invalid bytes before it make the whole page count
    // for nothing.
    QTest::newRow("not utf-8") << QByteArray("\xff\xfe vqd=12345678") << QString();
}

void TestDuckDuckGo::tokens()
{
    QFETCH(QByteArray, page);
    QFETCH(QString, token);
    HttpsPeer peer;
    peer.on("GET", "/", Reply::raw(200, page, "text/html"));
    peer.on("GET", "/i.js", Reply::json(200, QJsonObject{{"results", QJsonArray{result(1)}}}));
    const std::optional<QList<WebImage>> pictures = search(peer, 4);
    QCOMPARE(pictures.has_value(), !token.isEmpty());
    const QList<AccountPeer::Request> searches = peer.requestsTo("GET", "/i.js");
    QCOMPARE(searches.size(), token.isEmpty() ? 0 : 1);
    // No search was recorded in this case, so searches[0] below would be out of range.
    if (token.isEmpty())
        return;
    // The text is compared as sent, so the order of the parameters and the %20 for a blank matter
    // too. The wanted count of 4 isn't part of the request.
    QCOMPARE(searches[0].query, "l=us-en&o=json&q=red%20fox&vqd=" + token + "&f=,,,type:photo,,&p=1");
    QCOMPARE(searches[0].header("Referer"), (peer.baseUrl() + "/").toUtf8());
    QCOMPARE(searches[0].header("Accept"), QByteArray("application/json"));
    const AccountPeer::Request first = peer.requestsTo("GET", "/").first();
    QCOMPARE(first.query, QString("q=red%20fox&iax=images&ia=images"));
    // The first request has no page before it, so the header must be absent, not just empty.
    QCOMPARE(first.header("Referer"), std::optional<QByteArray>());
}

void TestDuckDuckGo::filters_data()
{
    QTest::addColumn<QJsonObject>("item");
    QTest::addColumn<std::optional<WebImage>>("expected");
    // The fields are thumbnail, full picture, page, title and credit; the credit takes its host
    // from the page.
    WebImage good{QUrl("https://thumb.example/1.jpg"), QUrl("https://img.example/1.jpg"),
                  QUrl("https://page.example/1"), "Photo 1", "page.example · via DuckDuckGo"};
    QTest::newRow("good") << result(1) << std::optional<WebImage>(good);
    QTest::newRow("4:1") << result(1, 1000, 250) << std::optional<WebImage>();
    WebImage tall = good;
    // 900 / 300 is exactly 3 and still passes, while 1000 / 250 = 4 above does not. The picture's
    // size isn't kept, so the expected value equals the good one.
    QTest::newRow("exactly 3:1") << result(1, 300, 900) << std::optional<WebImage>(tall);
    // 600 / 299 is about 2, well within the shape limit, so it's the width below 300 that refuses
    // this one.
    QTest::newRow("299 wide") << result(1, 299, 600) << std::optional<WebImage>();
    QTest::newRow("sizes as text") << with(with(result(1), "width", "800"), "height", "600.0")
                                   << std::optional<WebImage>(good);
    QTest::newRow("no height") << without(result(1), "height") << std::optional<WebImage>();
    QTest::newRow("plain picture address") << with(result(1), "image", "http://img.example/1.jpg")
                                           << std::optional<WebImage>();
    QTest::newRow("agency page") << with(result(1), "url", "https://www.alamy.com/x")
                                 << std::optional<WebImage>();
    // The agency's name is also caught behind a subdomain, and in the picture address even when
    // the page is harmless.
    QTest::newRow("agency picture") << with(result(1), "image", "https://c8.shutterstock.com/1.jpg")
                                    << std::optional<WebImage>();
    // Host names do not depend on case: capitals do not slip past.
    QTest::newRow("agency in capitals") << with(result(1), "url", "https://www.GettyImages.com/x")
                                        << std::optional<WebImage>();
    // What each missing field falls back to: a fixed title, no page, the full picture as
    // thumbnail, and the picture's host in the credit.
    WebImage untitled = good;
    untitled.title = "Photo";
    untitled.page.reset();
    untitled.thumbnail = good.full;
    untitled.credit = "img.example · via DuckDuckGo";
    QTest::newRow("no title, page or thumbnail")
        << without(without(without(result(1), "title"), "url"), "thumbnail") << std::optional<WebImage>(untitled);
}

void TestDuckDuckGo::filters()
{
    QFETCH(QJsonObject, item);
    QFETCH(std::optional<WebImage>, expected);
    QCOMPARE(webImageFromDuckDuckGo(item), expected);
}

void TestDuckDuckGo::firstCountOfTheFirstThirty()
{
    HttpsPeer peer;
    peer.on("GET", "/", Reply::raw(200, "vqd=12345678", "text/html"));
    QJsonArray many;
    for (int i = 0; i < 40; ++i)
        many.append(result(i));
    QJsonArray mostlySmall;
    // Only results 28 and 29 are 800 wide. Finding both shows that small ones don't end the search
    // and that it reads as far as the thirtieth result.
    for (int i = 0; i < 40; ++i)
        mostlySmall.append(result(i, i < 28 || i >= 30 ? 100 : 800));
    // Replies for the same path are used in turn, one per search, so their order must match the
    // three searches below. The single token page serves all three.
    peer.on("GET", "/i.js", Reply::json(200, QJsonObject{{"results", many}}));
    peer.on("GET", "/i.js", Reply::json(200, QJsonObject{{"results", mostlySmall}}));
    peer.on("GET", "/i.js", Reply::json(200, QJsonObject{{"results", "none"}}));

    std::optional<QList<WebImage>> pictures = search(peer, 4);
    QVERIFY(pictures);
    QCOMPARE(pictures->size(), 4);
    QCOMPARE(pictures->at(3).full, QUrl("https://img.example/3.jpg"));
    pictures = search(peer, 4);
    QVERIFY(pictures);
    QCOMPARE(pictures->size(), 2);
    // Here the results are a text instead of a list, which counts as a failed search, not as one
    // with no pictures.
    QCOMPARE(search(peer, 4), std::optional<QList<WebImage>>());
}

QTEST_GUILESS_MAIN(TestDuckDuckGo)
#include "tst_duckduckgo.moc"
