#include "cards/WebImageSearch.h"

#include "AwaitTask.h"
#include "HttpsPeer.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>
#include <QUrlQuery>

#include <memory>

using namespace vimsel;
using vimsel::test::AccountPeer;
using vimsel::test::HttpsPeer;
using Reply = AccountPeer::Reply;

namespace {

QJsonObject openverseResult(const QString& id)
{
    return {{"url", "https://open.example/" + id + ".jpg"},
            {"thumbnail", "https://open.example/" + id + "-small.jpg"},
            {"foreign_landing_url", "https://www.flickr.example/" + id},
            {"title", "Open " + id},
            {"creator", "Ann"},
            {"license", "by-sa"}};
}

Reply openverse(const QStringList& ids)
{
    QJsonArray results;
    for (const QString& id : ids)
        results.append(openverseResult(id));
    return Reply::json(200, QJsonObject{{"results", results}});
}

QJsonObject commonsPage(const QString& id, const QString& full = {})
{
    const QJsonObject metadata{{"Artist", QJsonObject{{"value", "<a href=\"x\">Bo</a>"}}},
                               {"LicenseShortName", QJsonObject{{"value", "CC BY 4.0"}}}};
    const QJsonObject info{{"url", full.isEmpty() ? "https://upload.example/" + id + ".jpg" : full},
                           {"thumburl", "https://upload.example/" + id + "-400.jpg"},
                           {"descriptionurl", "https://commons.example/wiki/File:" + id},
                           {"extmetadata", metadata}};
    return {{"title", "File:" + id + ".jpg"}, {"imageinfo", QJsonArray{info}}};
}

Reply commons(const QList<QJsonObject>& pages)
{
    QJsonObject byId;
    for (qsizetype i = 0; i < pages.size(); ++i)
        byId.insert(QString::number(100 + i), pages[i]);
    return Reply::json(200, QJsonObject{{"query", QJsonObject{{"pages", byId}}}});
}

QJsonObject wikipediaPage(const QString& title, const QJsonValue& index)
{
    QJsonObject page{{"title", title},
                     {"thumbnail", QJsonObject{{"source", "https://wiki.example/" + title + "-500.jpg"}}},
                     {"original", QJsonObject{{"source", "https://wiki.example/" + title + ".jpg"}}}};
    if (!index.isUndefined())
        page.insert("index", index);
    return page;
}

Reply wikipedia(const QList<QJsonObject>& pages)
{
    return commons(pages);
}

Reply failed()
{
    return Reply::raw(500, "down");
}

QStringList titles(const QList<WebImage>& pictures)
{
    QStringList list;
    for (const WebImage& picture : pictures)
        list.append(picture.title);
    return list;
}

// One peer for each service, the search pointed at all of them.
struct Services {
    HttpsPeer open;
    HttpsPeer commons;
    HttpsPeer wiki;
    HttpsPeer web;

    WebImageSearch search() const
    {
        WebServiceAddresses addresses;
        addresses.openverse = QUrl(open.baseUrl());
        addresses.commons = QUrl(commons.baseUrl());
        addresses.wikipedia = QUrl(wiki.baseUrl());
        addresses.duckDuckGo = QUrl(web.baseUrl() + "/");
        addresses.requests.ssl = HttpsPeer::clientConfiguration();
        return WebImageSearch(addresses);
    }

    qsizetype requestCount() const
    {
        return open.requests().size() + commons.requests().size() + wiki.requests().size() + web.requests().size();
    }
};

} // namespace

class TestWebImages : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void blankQueriesAskNobody();
    void requestsFollowEachServicesShape();
    void openSourcesRace_data();
    void openSourcesRace();
    void winnerStopsTheSlowOnes();
    void bothSidesAlternateWithoutDuplicates();
    void results_data();
    void results();
    void wikipediaPagesByRank();
};

void TestWebImages::blankQueriesAskNobody()
{
    Services services;
    const WebImageSearch search = services.search();
    QCOMPARE(test::awaitTask(search.search(" \n\t ", 4)), QList<WebImage>());
    QCOMPARE(test::awaitTask(search.searchOpenLicensed("\n", 4)), QList<WebImage>());
    QCOMPARE(services.requestCount(), 0);
}

void TestWebImages::requestsFollowEachServicesShape()
{
    Services services;
    services.open.on("GET", "/v1/images/", failed());
    services.commons.on("GET", "/w/api.php", failed());
    services.wiki.on("GET", "/w/api.php", failed());
    const WebImageSearch search = services.search();
    QCOMPARE(test::awaitTask(search.searchOpenLicensed(" red & 100% fox ", 20)), QList<WebImage>());

    const AccountPeer::Request open = services.open.requests().value(0);
    QCOMPARE(open.query, QString("q=red%20%26%20100%25%20fox&page_size=12&mature=false"));
    QCOMPARE(open.header("Accept"), QByteArray("application/json"));
    QCOMPARE(open.header("Referer"), std::optional<QByteArray>());
    QCOMPARE(services.commons.requests().value(0).query,
             QString("action=query&format=json&generator=search&gsrsearch=red%20%26%20100%25%20fox&gsrnamespace=6"
                     "&gsrlimit=12&prop=imageinfo&iiprop=url%7Cextmetadata&iiurlwidth=400"));
    QCOMPARE(services.wiki.requests().value(0).query,
             QString("action=query&format=json&generator=search&gsrsearch=red%20%26%20100%25%20fox&gsrlimit=12"
                     "&prop=pageimages&piprop=thumbnail%7Coriginal&pithumbsize=500"));

    services.open.clearRequests();
    QCOMPARE(test::awaitTask(search.searchOpenLicensed("fox", 0)), QList<WebImage>());
    QVERIFY(services.open.requests().value(0).query.contains("page_size=1&"));
}

void TestWebImages::openSourcesRace_data()
{
    QTest::addColumn<Reply>("open");
    QTest::addColumn<Reply>("commons");
    QTest::addColumn<Reply>("wiki");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("empty openverse first, commons later")
        << openverse({}) << Reply(commons({commonsPage("a"), commonsPage("b"), commonsPage("c")})).withDelay(300)
        << wikipedia({}) << QStringList{"a.jpg", "b.jpg", "c.jpg"};
    QTest::newRow("wikipedia first, openverse later")
        << Reply(openverse({"1", "2"})).withDelay(300) << failed()
        << wikipedia({wikipediaPage("Fox", 1)}) << QStringList{"Open 1", "Open 2"};
    QTest::newRow("only wikipedia") << failed() << Reply(commons({})).withDelay(200)
                                    << wikipedia({wikipediaPage("Fox", 1)}) << QStringList{"Fox"};
    QTest::newRow("not json") << Reply::raw(200, "<html>") << Reply::json(200, QJsonObject{{"query", 1}})
                              << Reply::raw(204, "") << QStringList{};
    QTest::newRow("only unusable pictures")
        << Reply::json(200, QJsonObject{{"results", QJsonArray{QJsonObject{{"url", "http://plain.example/x.jpg"}}}}})
        << commons({QJsonObject{{"title", "File:x"}}}) << failed() << QStringList{};
    QTest::newRow("more than asked") << openverse({"1", "2", "3", "4", "5", "6"}) << failed() << failed()
                                     << QStringList{"Open 1", "Open 2", "Open 3", "Open 4"};
}

void TestWebImages::openSourcesRace()
{
    QFETCH(Reply, open);
    QFETCH(Reply, commons);
    QFETCH(Reply, wiki);
    QFETCH(QStringList, expected);
    Services services;
    services.open.on("GET", "/v1/images/", open);
    services.commons.on("GET", "/w/api.php", commons);
    services.wiki.on("GET", "/w/api.php", wiki);
    const WebImageSearch search = services.search();
    QCOMPARE(titles(test::awaitTask(search.searchOpenLicensed("fox", 4))), expected);
}

void TestWebImages::winnerStopsTheSlowOnes()
{
    Services services;
    services.open.on("GET", "/v1/images/", openverse({"1"}));
    services.commons.on("GET", "/w/api.php", Reply(commons({commonsPage("a")})).withDelay(30'000));
    services.wiki.on("GET", "/w/api.php", Reply(wikipedia({wikipediaPage("Fox", 1)})).withDelay(30'000));
    const WebImageSearch search = services.search();
    // Well before the slow answers, and before their requests' own limit.
    QCOMPARE(titles(test::awaitTask(search.searchOpenLicensed("fox", 4), 5000)), QStringList{"Open 1"});
}

void TestWebImages::bothSidesAlternateWithoutDuplicates()
{
    Services services;
    services.web.on("GET", "/", Reply::raw(200, "vqd=12345678", "text/html"));
    QJsonArray found;
    for (int i = 1; i <= 4; ++i)
        found.append(QJsonObject{{"image", QStringLiteral("https://img.example/%1.jpg").arg(i)},
                                 {"title", QStringLiteral("Web %1").arg(i)},
                                 {"width", 800},
                                 {"height", 600}});
    services.web.on("GET", "/i.js", Reply::json(200, QJsonObject{{"results", found}}));
    services.open.on("GET", "/v1/images/", failed());
    services.commons.on("GET", "/w/api.php",
                        commons({commonsPage("a"), commonsPage("b", "https://img.example/2.jpg"), commonsPage("c"),
                                 commonsPage("d"), commonsPage("e")}));
    services.wiki.on("GET", "/w/api.php", failed());
    const WebImageSearch search = services.search();
    QCOMPARE(titles(test::awaitTask(search.search(" fox ", 4))),
             (QStringList{"Web 1", "a.jpg", "Web 2", "c.jpg", "Web 3", "d.jpg", "Web 4"}));

    // A failed web-wide side leaves the open side alone.
    services.web.setHandler([](const AccountPeer::Request&) { return std::optional<Reply>(failed()); });
    QCOMPARE(titles(test::awaitTask(search.search("fox", 2))), (QStringList{"a.jpg", "b.jpg"}));
}

void TestWebImages::results_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QJsonObject>("result");
    QTest::addColumn<std::optional<WebImage>>("expected");

    QTest::newRow("openverse") << "openverse" << openverseResult("1")
                               << std::optional<WebImage>(WebImage{QUrl("https://open.example/1-small.jpg"),
                                                                   QUrl("https://open.example/1.jpg"),
                                                                   QUrl("https://www.flickr.example/1"), "Open 1",
                                                                   "\u2068Ann\u2069 · BY-SA · www.flickr.example"});
    QTest::newRow("openverse bare")
        << "openverse" << QJsonObject{{"url", "HTTPS://open.example/2.jpg"}, {"thumbnail", "http://open.example/t.jpg"}}
        << std::optional<WebImage>(WebImage{QUrl("HTTPS://open.example/2.jpg"), QUrl("HTTPS://open.example/2.jpg"),
                                            std::nullopt, "Untitled image",
                                            "\u2068Unknown creator\u2069 · Unknown license · open.example"});
    QTest::newRow("openverse without a picture") << "openverse" << QJsonObject{{"url", "ftp://x/y.jpg"}}
                                                 << std::optional<WebImage>();
    QTest::newRow("commons")
        << "commons" << commonsPage("FoxFile:cub")
        << std::optional<WebImage>(WebImage{QUrl("https://upload.example/FoxFile:cub-400.jpg"),
                                            QUrl("https://upload.example/FoxFile:cub.jpg"),
                                            QUrl("https://commons.example/wiki/File:FoxFile:cub"), "Foxcub.jpg",
                                            "\u2068Bo\u2069 · CC BY 4.0 · 127.0.0.1"});
    QTest::newRow("commons bare")
        << "commons"
        << QJsonObject{{"title", "File:"}, {"imageinfo", QJsonArray{QJsonObject{{"url", "https://u.example/x.png"}}}}}
        << std::optional<WebImage>(WebImage{QUrl("https://u.example/x.png"), QUrl("https://u.example/x.png"),
                                            std::nullopt, "Wikimedia image",
                                            "\u2068Wikimedia contributor\u2069 · See source license · 127.0.0.1"});
    QTest::newRow("commons without info") << "commons" << QJsonObject{{"imageinfo", QJsonArray{}}}
                                          << std::optional<WebImage>();
    QJsonObject thumbOnly = wikipediaPage("A & B (c) 100%", 1);
    thumbOnly.remove("original");
    thumbOnly.insert("thumbnail", QJsonObject{{"source", "https://wiki.example/ab-500.jpg"}});
    QTest::newRow("wikipedia thumbnail only")
        << "wikipedia" << thumbOnly
        << std::optional<WebImage>(WebImage{QUrl("https://wiki.example/ab-500.jpg"),
                                            QUrl("https://wiki.example/ab-500.jpg"),
                                            QUrl::fromEncoded("https://127.0.0.1/wiki/A_&_B_(c)_100%25"),
                                            "A & B (c) 100%", "\u2068A & B (c) 100%\u2069 · Wikipedia"});
    QTest::newRow("wikipedia without thumbnail") << "wikipedia" << QJsonObject{{"title", "X"}}
                                                 << std::optional<WebImage>();
}

void TestWebImages::results()
{
    QFETCH(QString, source);
    QFETCH(QJsonObject, result);
    QFETCH(std::optional<WebImage>, expected);
    WebServiceAddresses addresses;
    addresses.commons = QUrl("https://127.0.0.1");
    addresses.wikipedia = QUrl("https://127.0.0.1");
    const WebImageSearch search(addresses);
    std::optional<WebImage> picture;
    if (source == "openverse")
        picture = WebImageSearch::fromOpenverse(result);
    else if (source == "commons")
        picture = search.fromCommons(result);
    else
        picture = search.fromWikipedia(result);
    QCOMPARE(picture, expected);
    if (picture && picture->page)
        QCOMPARE(picture->page->toEncoded(), expected->page->toEncoded());
}

void TestWebImages::wikipediaPagesByRank()
{
    Services services;
    services.open.on("GET", "/v1/images/", failed());
    services.commons.on("GET", "/w/api.php", failed());
    services.wiki.on("GET", "/w/api.php",
                     wikipedia({wikipediaPage("Late", 120), wikipediaPage("None", QJsonValue()),
                                wikipediaPage("Half", 1.5), wikipediaPage("First", 1), wikipediaPage("Text", "2"),
                                wikipediaPage("Second", 2)}));
    const WebImageSearch search = services.search();
    QCOMPARE(titles(test::awaitTask(search.searchOpenLicensed("fox", 12))),
             (QStringList{"First", "Second", "None", "Half", "Text", "Late"}));
}

QTEST_GUILESS_MAIN(TestWebImages)
#include "tst_webimages.moc"
