#include "cards/WebRequests.h"

#include "AccountPeer.h"
#include "AwaitTask.h"
#include "HttpsPeer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include <stop_token>

using namespace vimsel;
using vimsel::test::AccountPeer;
using vimsel::test::HttpsPeer;
using Reply = AccountPeer::Reply;

namespace {

WebRequestOptions trusting(qint64 maxBytes = 10'000'000, int timeoutMs = 6000)
{
    WebRequestOptions options;
    options.maxBytes = maxBytes;
    options.timeout = std::chrono::milliseconds(timeoutMs);
    options.ssl = HttpsPeer::clientConfiguration();
    return options;
}

std::optional<QByteArray> fetch(const QString& url, WebRequestOptions options,
                                std::optional<QByteArray> referer = std::nullopt, std::stop_token stop = {})
{
    return test::awaitTask(fetchWebData(QUrl(url), "application/json", std::move(referer), std::move(options),
                                        std::move(stop)));
}

Reply redirectTo(const QString& location)
{
    return Reply::raw(302, {}).withHeader("Location", location.toUtf8());
}

QList<AccountPeer::Chunk> trickle(int count, int delayMs)
{
    QList<AccountPeer::Chunk> chunks;
    for (int i = 0; i < count; ++i)
        chunks.append({QByteArray(10, 'x'), delayMs});
    return chunks;
}

} // namespace

class TestWebRequests : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void answers_data();
    void answers();
    void redirectsStayOnHttps();
    void plainAddressesAreNeverFetched();
    void headersAndNoCookies();
    void untrustedPeerGivesNothing();
    void deadlineEndsATrickle();
    void stopEndsTheTransfer();
    void secureAddresses_data();
    void secureAddresses();
    void cleanedText_data();
    void cleanedText();
    void numbers_data();
    void numbers();
};

void TestWebRequests::answers_data()
{
    QTest::addColumn<Reply>("reply");
    QTest::addColumn<qint64>("maxBytes");
    QTest::addColumn<std::optional<QByteArray>>("expected");
    const QByteArray full(1000, 'a');
    QTest::newRow("200") << Reply::raw(200, "{}") << qint64(1000) << std::optional<QByteArray>("{}");
    QTest::newRow("204 is an empty body") << Reply::raw(204, {}) << qint64(1000) << std::optional<QByteArray>("");
    QTest::newRow("unfollowed redirect") << Reply::raw(302, {}) << qint64(1000) << std::optional<QByteArray>();
    QTest::newRow("404") << Reply::raw(404, "no") << qint64(1000) << std::optional<QByteArray>();
    QTest::newRow("500") << Reply::raw(500, "no") << qint64(1000) << std::optional<QByteArray>();
    QTest::newRow("exactly the cap") << Reply::raw(200, full) << qint64(1000) << std::optional<QByteArray>(full);
    QTest::newRow("declared over the cap") << Reply::raw(200, full + 'a') << qint64(1000)
                                           << std::optional<QByteArray>();
    Reply chunked = Reply::raw(200, {});
    chunked.chunks = {{full, 0}, {"a", 0}};
    QTest::newRow("undeclared over the cap") << chunked << qint64(1000) << std::optional<QByteArray>();
    Reply cut = Reply::raw(200, full);
    cut.cutAfter = 10;
    QTest::newRow("cut short") << cut << qint64(1000) << std::optional<QByteArray>();
}

void TestWebRequests::answers()
{
    QFETCH(Reply, reply);
    QFETCH(qint64, maxBytes);
    QFETCH(std::optional<QByteArray>, expected);
    HttpsPeer peer;
    peer.on("GET", "/a", reply);
    QCOMPARE(fetch(peer.baseUrl() + "/a", trusting(maxBytes)), expected);
}

void TestWebRequests::redirectsStayOnHttps()
{
    HttpsPeer peer;
    AccountPeer plain;
    plain.on("GET", "/b", Reply::raw(200, "plain"));
    peer.on("GET", "/r1", redirectTo("/r2"));
    for (int i = 2; i <= 5; ++i)
        peer.on("GET", QStringLiteral("/r%1").arg(i), redirectTo(QStringLiteral("/r%1").arg(i + 1)));
    peer.on("GET", "/r6", redirectTo("/end"));
    peer.on("GET", "/end", Reply::raw(200, "done"));
    peer.on("GET", "/down", redirectTo(plain.baseUrl() + "/b"));

    QCOMPARE(fetch(peer.baseUrl() + "/r6", trusting()), std::optional<QByteArray>("done"));
    QCOMPARE(fetch(peer.baseUrl() + "/r4", trusting()), std::optional<QByteArray>("done"));
    QCOMPARE(fetch(peer.baseUrl() + "/r3", trusting()), std::optional<QByteArray>("done"));
    QCOMPARE(fetch(peer.baseUrl() + "/r2", trusting()), std::optional<QByteArray>("done"));
    QCOMPARE(fetch(peer.baseUrl() + "/r1", trusting()), std::optional<QByteArray>());
    QCOMPARE(fetch(peer.baseUrl() + "/down", trusting()), std::optional<QByteArray>());
    QVERIFY(plain.requests().isEmpty());
}

void TestWebRequests::plainAddressesAreNeverFetched()
{
    AccountPeer plain;
    plain.on("GET", "/a", Reply::raw(200, "plain"));
    QCOMPARE(fetch(plain.baseUrl() + "/a", trusting()), std::optional<QByteArray>());
    QVERIFY(plain.requests().isEmpty());
}

void TestWebRequests::headersAndNoCookies()
{
    HttpsPeer peer;
    peer.on("GET", "/a", Reply::raw(200, "x").withHeader("Set-Cookie", "id=1; Path=/"));
    QVERIFY(fetch(peer.baseUrl() + "/a", trusting(), QByteArray("https://example.org/")));
    QVERIFY(fetch(peer.baseUrl() + "/a", trusting()));
    const QList<AccountPeer::Request> requests = peer.requests();
    QCOMPARE(requests.size(), 2);
    QCOMPARE(requests[0].header("User-Agent"), WebRequestOptions().userAgent);
    QCOMPARE(requests[0].header("Accept"), QByteArray("application/json"));
    QCOMPARE(requests[0].header("Referer"), QByteArray("https://example.org/"));
    QCOMPARE(requests[1].header("Referer"), std::optional<QByteArray>());
    QCOMPARE(requests[1].header("Cookie"), std::optional<QByteArray>());
}

void TestWebRequests::untrustedPeerGivesNothing()
{
    HttpsPeer peer;
    peer.on("GET", "/a", Reply::raw(200, "x"));
    WebRequestOptions options;
    QCOMPARE(fetch(peer.baseUrl() + "/a", options), std::optional<QByteArray>());
    QVERIFY(peer.requests().isEmpty());
}

void TestWebRequests::deadlineEndsATrickle()
{
    HttpsPeer peer;
    Reply slow = Reply::raw(200, {});
    slow.chunks = trickle(100, 200); // 20 s in all, never idle long
    peer.on("GET", "/slow", slow);
    QCOMPARE(fetch(peer.baseUrl() + "/slow", trusting(10'000'000, 500)), std::optional<QByteArray>());
}

void TestWebRequests::stopEndsTheTransfer()
{
    HttpsPeer peer;
    Reply slow = Reply::raw(200, {});
    slow.chunks = trickle(100, 200);
    peer.on("GET", "/slow", slow);
    std::stop_source stop;
    connect(&peer, &AccountPeer::requestReceived, this, [&stop] { stop.request_stop(); });
    QCOMPARE(fetch(peer.baseUrl() + "/slow", trusting(), std::nullopt, stop.get_token()),
             std::optional<QByteArray>());
    stop = {};
    stop.request_stop();
    QCOMPARE(fetch(peer.baseUrl() + "/slow", trusting(), std::nullopt, stop.get_token()),
             std::optional<QByteArray>());
    QCOMPARE(peer.requests().size(), 1);
}

void TestWebRequests::secureAddresses_data()
{
    QTest::addColumn<std::optional<QString>>("text");
    QTest::addColumn<bool>("secure");
    QTest::newRow("https") << std::optional<QString>("https://a.example/p.jpg") << true;
    QTest::newRow("capitals") << std::optional<QString>("HTTPS://a.example/p.jpg") << true;
    QTest::newRow("http") << std::optional<QString>("http://a.example/p.jpg") << false;
    QTest::newRow("ftp") << std::optional<QString>("ftp://a.example/p.jpg") << false;
    QTest::newRow("no host") << std::optional<QString>("https:///p.jpg") << false;
    QTest::newRow("relative") << std::optional<QString>("/p.jpg") << false;
    QTest::newRow("unparsable") << std::optional<QString>("https://a b/") << false;
    QTest::newRow("none") << std::optional<QString>() << false;
}

void TestWebRequests::secureAddresses()
{
    QFETCH(std::optional<QString>, text);
    QFETCH(bool, secure);
    const std::optional<QUrl> url = secureWebURL(text);
    QCOMPARE(url.has_value(), secure);
    if (secure)
        QCOMPARE(*url, QUrl(*text));
}

void TestWebRequests::cleanedText_data()
{
    QTest::addColumn<std::optional<QString>>("text");
    QTest::addColumn<std::optional<QString>>("expected");
    using Text = std::optional<QString>;
    QTest::newRow("tags, ampersand, blanks") << Text(" \n<b>Cats &amp; Dogs</b>\t\n") << Text("Cats & Dogs");
    QTest::newRow("replacement order") << Text("&amp;quot;") << Text("\"");
    QTest::newRow("others stay") << Text("&lt;a&gt; &#39;") << Text("&lt;a&gt; &#39;");
    QTest::newRow("only a tag") << Text("<br/>") << Text();
    QTest::newRow("none") << Text() << Text();
    QTest::newRow("cut to 300") << Text(QString(400, 'x')) << Text(QString(300, 'x'));
    const QString accented = QStringLiteral("e\u0301");
    QTest::newRow("cut by characters") << Text(accented.repeated(301)) << Text(accented.repeated(300));
}

void TestWebRequests::cleanedText()
{
    QFETCH(std::optional<QString>, text);
    QFETCH(std::optional<QString>, expected);
    QCOMPARE(cleanWebText(text), expected);
}

void TestWebRequests::numbers_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<std::optional<double>>("expected");
    QTest::newRow("number") << QJsonValue(640) << std::optional<double>(640);
    QTest::newRow("decimal string") << QJsonValue("189.25") << std::optional<double>(189.25);
    QTest::newRow("thousands") << QJsonValue("1,200") << std::optional<double>();
    QTest::newRow("unit") << QJsonValue("12px") << std::optional<double>();
    QTest::newRow("leading blank") << QJsonValue(" 12") << std::optional<double>();
    QTest::newRow("null") << QJsonValue(QJsonValue::Null) << std::optional<double>();
    QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << std::optional<double>();
    QTest::newRow("array") << QJsonValue(QJsonArray{1}) << std::optional<double>();
}

void TestWebRequests::numbers()
{
    QFETCH(QJsonValue, value);
    QFETCH(std::optional<double>, expected);
    QCOMPARE(webNumber(value), expected);
}

QTEST_GUILESS_MAIN(TestWebRequests)
#include "tst_webrequests.moc"
