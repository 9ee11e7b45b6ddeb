// The route table and who may use each route.

#include "server/LibraryRouter.h"

#include <QTest>

using namespace vimsel;

using Route = LibraryRouter::Route;
Q_DECLARE_METATYPE(Route)

namespace {

const QString extensionID = QStringLiteral("epmjomnckhelcjpoehcflolcppabecmb");
constexpr quint16 port = 4747;

// Who sends a request, by the headers that tell.
enum class Client {
    page,              // the library page: its own origin
    pageByAddress,     // the library page opened at 127.0.0.1
    extension,         // the extension's origin
    extensionPoll,     // the extension's GET: no origin, its id in a header
    program,           // no origin, "x-vimsel: 1"
    programTrue,       // no origin, "x-vimsel: true"
    foreignPage,       // another site
    foreignProgram,    // another site that also says "x-vimsel: 1"
    nullOrigin,
    otherExtension,
    pollOtherID,       // the poll header with another id
    pollAndProgram,    // "x-vimsel: 1" without the extension's header
    rebound,           // a page of another name that resolves to us
    wrongPort,
    noHost,
    bare,              // a Host and nothing else
};

HTTPRequest request(const QString& method, const QString& path, Client client)
{
    HTTPRequest r;
    r.method = method;
    r.path = path;
    auto set = [&](const char* name, const QString& value) { r.headers.insert(QString::fromLatin1(name), value); };
    set("host", client == Client::pageByAddress ? "127.0.0.1:4747" : "localhost:4747");
    switch (client) {
    case Client::page:
        set("origin", "http://localhost:4747");
        break;
    case Client::pageByAddress:
        set("origin", "http://127.0.0.1:4747");
        break;
    case Client::extension:
        set("origin", "chrome-extension://" + extensionID);
        break;
    case Client::extensionPoll:
        set("x-vimsel-extension", extensionID);
        break;
    case Client::program:
        set("x-vimsel", "1");
        break;
    case Client::programTrue:
        set("x-vimsel", "true");
        break;
    case Client::foreignPage:
        set("origin", "http://localhost:3000");
        break;
    case Client::foreignProgram:
        set("origin", "https://example.com");
        set("x-vimsel", "1");
        break;
    case Client::nullOrigin:
        set("origin", "null");
        break;
    case Client::otherExtension:
        set("origin", "chrome-extension://aaaabbbbccccddddeeeeffffgggghhhh");
        break;
    case Client::pollOtherID:
        set("x-vimsel-extension", "aaaabbbbccccddddeeeeffffgggghhhh");
        break;
    case Client::pollAndProgram:
        set("x-vimsel", "1");
        set("origin", "http://localhost:4747");
        break;
    case Client::rebound:
        set("host", "attacker.example:4747");
        set("origin", "http://attacker.example:4747");
        break;
    case Client::wrongPort:
        set("host", "127.0.0.1:4748");
        set("x-vimsel", "1");
        break;
    case Client::noHost:
        r.headers.remove("host");
        set("x-vimsel", "1");
        break;
    case Client::bare:
        break;
    }
    return r;
}

const QList<Client> everyClient{Client::page,          Client::pageByAddress, Client::extension,    Client::extensionPoll,
                                Client::program,       Client::programTrue,   Client::foreignPage,  Client::foreignProgram,
                                Client::nullOrigin,    Client::otherExtension, Client::pollOtherID, Client::pollAndProgram,
                                Client::rebound,       Client::wrongPort,     Client::noHost,       Client::bare};

// Who a route admits, besides the Host rule every route keeps.
enum class Admits { anyone, trusted, extension, extensionPoll };

bool admitted(Admits rule, Client client)
{
    if (client == Client::rebound || client == Client::wrongPort || client == Client::noHost)
        return false;
    switch (rule) {
    case Admits::anyone:
        return true;
    case Admits::trusted:
        return client == Client::page || client == Client::pageByAddress || client == Client::extension
            || client == Client::program || client == Client::pollAndProgram;
    case Admits::extension:
        return client == Client::extension;
    case Admits::extensionPoll:
        return client == Client::extension || client == Client::extensionPoll;
    }
    return false;
}

} // namespace

class TestRoutes : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void routes_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<Route>("route");
        QTest::addColumn<int>("admits");
        QTest::addColumn<int>("client");

        struct Row {
            const char* name;
            const char* method;
            const char* path;
            Route route;
            Admits admits;
        };
        const QString id = QStringLiteral("/0F5A3F5E-0E5B-4D8C-9D53-2D9B2D7F4C11");
        const QList<Row> rows{
            {"1 poll", "GET", "/api/browser/next", Route::browserNext, Admits::extensionPoll},
            {"2 result", "POST", "/api/browser/result", Route::browserResult, Admits::extension},
            {"3 stop", "POST", "/api/browser/stop", Route::browserStop, Admits::extension},
            {"4 list", "GET", "/api/items", Route::listItems, Admits::anyone},
            {"5 detail", "GET", "/api/items/ID", Route::itemDetail, Admits::anyone},
            {"6 rename", "PATCH", "/api/items/ID", Route::renameItem, Admits::trusted},
            {"7 delete", "DELETE", "/api/items/ID", Route::deleteItem, Admits::trusted},
            {"8 summarize", "POST", "/api/items/ID/summarize", Route::summarize, Admits::trusted},
            {"9 ask item", "POST", "/api/items/ID/ask", Route::askItem, Admits::trusted},
            {"10 copy video", "POST", "/api/items/ID/copy-video", Route::copyVideo, Admits::trusted},
            {"11 remove video", "DELETE", "/api/items/ID/video", Route::removeVideo, Admits::trusted},
            {"12 import", "POST", "/api/import", Route::importVideo, Admits::trusted},
            {"13 ask library", "POST", "/api/ask", Route::askLibrary, Admits::trusted},
            {"14 storage", "GET", "/api/storage", Route::storage, Admits::anyone},
            {"15 tab", "POST", "/api/tab/chunk/ID", Route::tab, Admits::trusted},
            {"16 reveal", "POST", "/api/items/ID/reveal", Route::reveal, Admits::trusted},
            {"17 extension", "POST", "/api/extension/meet/extra", Route::extension, Admits::trusted},
            {"18 status", "GET", "/api/status", Route::status, Admits::anyone},
            {"19 media", "GET", "/media/ID", Route::media, Admits::anyone},
            {"20 thumb", "GET", "/thumb/ID", Route::thumbnail, Admits::anyone},
            {"21 page", "GET", "/watch/ID", Route::webApp, Admits::anyone},
            {"22 other", "PUT", "/api/items", Route::notFound, Admits::trusted},
        };
        for (const Row& row : rows) {
            for (const Client client : everyClient) {
                QTest::addRow("%s, client %d", row.name, int(client))
                    << QString::fromLatin1(row.method) << QString::fromLatin1(row.path).replace("/ID", id) << row.route
                    << int(row.admits) << int(client);
            }
        }
    }

    void routes()
    {
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(Route, route);
        QFETCH(int, admits);
        QFETCH(int, client);
        const ServerAccess access{port, extensionID};
        const Route expected = admitted(Admits(admits), Client(client)) ? route : Route::forbidden;
        QCOMPARE(LibraryRouter::match(request(method, path, Client(client)), access).route, expected);
    }

    void paths_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<Route>("route");

        QTest::newRow("trailing slash") << "GET" << "/api/items/" << Route::listItems;
        QTest::newRow("doubled slash") << "GET" << "//api/items" << Route::listItems;
        QTest::newRow("letter case: the page") << "GET" << "/API/items" << Route::webApp;
        QTest::newRow("unknown api GET: the page") << "GET" << "/api/nothing" << Route::webApp;
        QTest::newRow("root") << "GET" << "/" << Route::webApp;
        QTest::newRow("rename without id") << "PATCH" << "/api/items" << Route::notFound;
        QTest::newRow("tab without operation") << "POST" << "/api/tab" << Route::notFound;
        QTest::newRow("extension without operation") << "POST" << "/api/extension" << Route::notFound;
        QTest::newRow("preflight") << "OPTIONS" << "/api/ask" << Route::notFound;
        QTest::newRow("head") << "HEAD" << "/" << Route::notFound;
        QTest::newRow("lower-case method") << "get" << "/api/items" << Route::notFound;
        QTest::newRow("media with two ids") << "GET" << "/media/a/b" << Route::webApp;
        QTest::newRow("poll with a fourth segment") << "GET" << "/api/browser/next/x" << Route::webApp;
        QTest::newRow("tab start without id") << "POST" << "/api/tab/start" << Route::tab;
    }

    void paths()
    {
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(Route, route);
        QCOMPARE(LibraryRouter::match(request(method, path, Client::program), {port, extensionID}).route, route);
    }

    void noExtensionIdAdmitsNoExtension()
    {
        const ServerAccess access{port, QString()};
        HTTPRequest poll = request("GET", "/api/browser/next", Client::extensionPoll);
        poll.headers.insert("x-vimsel-extension", QString());
        QCOMPARE(LibraryRouter::match(poll, access).route, Route::forbidden);
        HTTPRequest result = request("POST", "/api/browser/result", Client::bare);
        result.headers.insert("origin", "chrome-extension://");
        QCOMPARE(LibraryRouter::match(result, access).route, Route::forbidden);
    }

    void testPortNamesTheHost()
    {
        const ServerAccess access{40123, extensionID};
        HTTPRequest r = request("GET", "/api/items", Client::bare);
        r.headers.insert("host", "127.0.0.1:40123");
        QCOMPARE(LibraryRouter::match(r, access).route, Route::listItems);
        r.headers.insert("host", "LOCALHOST:40123");
        QCOMPARE(LibraryRouter::match(r, access).route, Route::listItems);
        r.headers.insert("host", "127.0.0.1:4747");
        QCOMPARE(LibraryRouter::match(r, access).route, Route::forbidden);
    }
};

QTEST_GUILESS_MAIN(TestRoutes)
#include "tst_routes.moc"
