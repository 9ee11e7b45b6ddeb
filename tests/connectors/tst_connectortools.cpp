// Remote MCP tool lists: reading one page and telling read-only tools from
// the rest, reply bodies (JSON or event streams), the cache's fingerprint,
// and whole listings against a scripted server behind TLS.

#include "AwaitTask.h"
#include "EverythingServer.h"
#include "FakeClock.h"
#include "HttpsPeer.h"
#include "Prerequisite.h"
#include "MemoryKeychainStore.h"
#include "connectors/ConnectorTools.h"
#include "connectors/MCPAuthTokenManager.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include <semaphore>

using namespace vimsel;
using Tool = ConnectorTools::Tool;
using Failure = ConnectorTools::Failure;
using Reply = test::AccountPeer::Reply;

// Tests ConnectorTools at two levels. Table tests pass JSON or bytes built in memory straight to
// its static functions, while the listing tests point it at a peer, run the returned task to its
// end with awaitTask and then look at the requests the peer recorded. The peer has to be scripted,
// through serve() or a fixed reply, before the listing starts. Errors are compared by their kind
// through failureOf, so a test tells a refused answer from a failed request.
Q_DECLARE_METATYPE(QList<Tool>)

namespace {

// With the default cursor the nextCursor key is left out; an empty string still writes it, so a
// test can send either form. The id 2 is the one a first tools/list request carries, and serve()
// overwrites it for later pages.
QJsonObject page(const QJsonArray& tools, const QJsonValue& cursor = QJsonValue::Undefined)
{
    QJsonObject result{{"tools", tools}};
    if (!cursor.isUndefined())
        result.insert("nextCursor", cursor);
    return {{"jsonrpc", "2.0"}, {"id", 2}, {"result", result}};
}

// JSON null is a value of its own here: passing QJsonValue::Null writes "annotations": null, while
// the default leaves the key out.
QJsonObject tool(const QString& name, const QJsonValue& annotations = QJsonValue::Undefined)
{
    QJsonObject object{{"name", name}};
    if (!annotations.isUndefined())
        object.insert("annotations", annotations);
    return object;
}

// Turns a thrown Failure into its kind, and nullopt means the work ended normally. Comparing the
// result with a kind therefore also fails when nothing was thrown. Other exception types are not
// caught and leave this function.
std::optional<Failure::Kind> failureOf(const std::function<void()>& work)
{
    try {
        work();
    } catch (const Failure& failure) {
        return failure.kind();
    }
    return std::nullopt;
}

} // namespace

// Qt Test runs the private slots in the order declared, and calls init() before each test and
// again before each row of a table. Tests share nothing through the peer, then; only the static
// objects in aSilentKeyringIsNotKept outlive their test.
class TestConnectorTools : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void readOnly_data();
    void readOnly();
    void pages_data();
    void pages();
    void replyBodies_data();
    void replyBodies();
    void fingerprintMisses();
    void aListingFollowsCursorsWithTheFirstSessionID();
    void aListingOfTwentyOnePagesFails();
    void refusedRedirectsSendNoToken_data();
    void refusedRedirectsSendNoToken();
    void failuresAreKeptForAMinute();
    void aSilentKeyringIsNotKept();
    void readOnlyNamesAskTheFirstSixteen();
    void aFailedListingIsNamed();
    void serverEverythingOverTls();

private:
    // Replaced by init(), so the recorded requests start from nothing and counts such as 5 or 22
    // are exact.
    std::unique_ptr<test::HttpsPeer> m_peer;
    // Sets the clock and the TLS configuration only. The OAuth callbacks keep their defaults, and
    // a test that needs them sets them on the returned value.
    static ConnectorTools::Services services(platform::Clock* clock = nullptr)
    {
        ConnectorTools::Services out;
        out.clock = clock;
        out.ssl = test::HttpsPeer::clientConfiguration();
        return out;
    }
    QUrl mcp() const { return QUrl(m_peer->baseUrl() + QStringLiteral("/mcp")); }
    // Answers initialize (with `session`), the notification, and tools/list
    // pages from `pages` by request id.
    void serve(QList<QJsonObject> pages, const QByteArray& session = "s-1");
};

void TestConnectorTools::init()
{
    m_peer = std::make_unique<test::HttpsPeer>();
}

void TestConnectorTools::serve(QList<QJsonObject> pages, const QByteArray& session)
{
    // The handler runs after serve() has returned, so it holds copies of the pages and the session
    // rather than references.
    m_peer->setHandler([pages, session](const test::AccountPeer::Request& request) -> std::optional<Reply> {
        const QJsonObject message = request.json();
        const QString method = message.value("method").toString();
        if (method == QStringLiteral("initialize"))
            return Reply::json(200, QJsonObject{{"jsonrpc", "2.0"}, {"id", 1}, {"result", QJsonObject()}})
                .withHeader("Mcp-Session-Id", session);
        // A notification carries no id and expects no JSON-RPC answer, hence a bare 202 with an
        // empty body.
        if (method == QStringLiteral("notifications/initialized"))
            return Reply::raw(202, {});
        // Initialize takes id 1, so the first tools/list has id 2 and gets index 0, and id 4 gets
        // index 2.
        const int index = message.value("id").toInt() - 2;
        // An index past the end is held at the last page. A single page with a cursor is thus sent
        // again and again, which aListingOfTwentyOnePagesFails relies on.
        QJsonObject answer = pages.value(std::min<qsizetype>(index, pages.size() - 1));
        // Replaces the fixed id from page() so that the answer matches its request; without this
        // the second page would still say 2.
        answer.insert("id", message.value("id"));
        // Later answers name another session, which is never used.
        return Reply::raw(200, "data: " + QJsonDocument(answer).toJson(QJsonDocument::Compact) + "\n\n",
                          "text/event-stream")
            .withHeader("Mcp-Session-Id", "s-later");
    });
}

void TestConnectorTools::readOnly_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QJsonValue>("annotations");
    QTest::addColumn<bool>("readOnly");
    // An undefined value is not an object, so readOnly() hands isReadOnly no annotations at all
    // and the name alone decides.
    const QJsonValue none = QJsonValue::Undefined;
    QTest::newRow("searchIssues") << "searchIssues" << none << true;
    QTest::newRow("search_issues") << "search_issues" << none << true;
    QTest::newRow("get-sum") << "get-sum" << none << true;
    // A read verb in front is not enough: a later word that starts with a write verb turns the
    // name down. The match leans towards refusing, so get_settings counts as a write tool because
    // "settings" starts with "set".
    QTest::newRow("comments begin with comment") << "getIssueComments" << none << false;
    QTest::newRow("payments begin with pay") << "list_payments" << none << false;
    QTest::newRow("settings begin with set") << "get_settings" << none << false;
    // The server's hint can take the read-only mark away but cannot grant it.
    QTest::newRow("no read verb, hint true") << "issues" << QJsonValue(QJsonObject{{"readOnlyHint", true}}) << false;
    // By its name list_items passes, as the row with the text hint shows, so this row and the next
    // are false because of the hint alone.
    QTest::newRow("destructive") << "list_items" << QJsonValue(QJsonObject{{"destructiveHint", true}}) << false;
    QTest::newRow("hint false") << "list_items" << QJsonValue(QJsonObject{{"readOnlyHint", false}}) << false;
    QTest::newRow("hint as text is no hint") << "list_items" << QJsonValue(QJsonObject{{"readOnlyHint", "false"}})
                                             << true;
    QTest::newRow("run") << "run_query" << none << false;
    // "search" passes in search_issues; here the later "replace" outweighs it.
    QTest::newRow("replace") << "search_and_replace" << none << false;
    QTest::newRow("trigger") << "trigger-long-running-operation" << none << false;
    QTest::newRow("import") << "list_imports" << none << false;
    QTest::newRow("echo") << "echo" << none << false;
}

void TestConnectorTools::readOnly()
{
    QFETCH(QString, name);
    QFETCH(QJsonValue, annotations);
    QFETCH(bool, readOnly);
    // Anything but an object becomes nullopt, which stands for a tool listed without annotations.
    const auto hints = annotations.isObject() ? std::optional(annotations.toObject()) : std::nullopt;
    QCOMPARE(ConnectorTools::isReadOnly(name, hints), readOnly);
}

void TestConnectorTools::pages_data()
{
    QTest::addColumn<QJsonObject>("reply");
    QTest::addColumn<bool>("valid");
    // QList<Tool> can be a column and be fetched again because the type is declared to Qt's
    // meta-type system at the top.
    QTest::addColumn<QList<Tool>>("tools");
    QTest::addColumn<QString>("cursor");
    // The flags follow from the names: list_a has a read verb and b has none.
    const QList<Tool> two{{"list_a", true}, {"b", false}};
    // The null annotations on b are accepted as if absent, unlike the string in a later row.
    QTest::newRow("cursor") << page({tool("list_a"), tool("b", QJsonValue::Null)}, "c2") << true << two << "c2";
    QTest::newRow("empty cursor") << page({tool("list_a"), tool("b")}, "") << true << two << QString();
    // Taken alone, the second list_a would be a write tool because of its hint. Expecting true for
    // list_a shows that the first entry wins, not just that one of them is dropped.
    QTest::newRow("duplicate kept first") << page({tool("list_a"), tool("b"), tool("list_a", QJsonObject{{"destructiveHint", true}})})
                                          << true << two << QString();
    QTest::newRow("no result") << QJsonObject{{"id", 2}} << false << QList<Tool>() << QString();
    QTest::newRow("tools not an array") << QJsonObject{{"result", QJsonObject{{"tools", 3}}}} << false
                                        << QList<Tool>() << QString();
    QTest::newRow("annotations a string") << page({tool("list_a", "yes")}) << false << QList<Tool>() << QString();
    // One bad name fails the whole page; the tool is not merely skipped.
    QTest::newRow("leading underscore") << page({tool("_a")}) << false << QList<Tool>() << QString();
    QTest::newRow("space") << page({tool("a b")}) << false << QList<Tool>() << QString();
    // In Perl-style patterns "$" also matches before a final line feed, so a name check ending in
    // "$" would let this one through.
    QTest::newRow("final line feed") << page({tool("list_items\n")}) << false << QList<Tool>() << QString();
    QTest::newRow("257 bytes") << page({tool(QString(257, u'a'))}) << false << QList<Tool>() << QString();
    QTest::newRow("not an object") << page({QJsonValue("list_a")}) << false << QList<Tool>() << QString();
    // The names t0 to t10000 all differ, so dropping duplicates cannot bring the count down.
    QJsonArray many;
    for (int i = 0; i < 10001; ++i)
        many.append(tool(QStringLiteral("t%1").arg(i)));
    QTest::newRow("10,001 tools") << page(many) << false << QList<Tool>() << QString();
}

void TestConnectorTools::pages()
{
    QFETCH(QJsonObject, reply);
    QFETCH(bool, valid);
    QFETCH(QList<Tool>, tools);
    QFETCH(QString, cursor);
    // Keeps its default value when toolsPage throws, which is why the invalid rows expect no tools
    // and no cursor.
    ConnectorTools::Page read;
    const auto failure = failureOf([&] { read = ConnectorTools::toolsPage(reply); });
    QCOMPARE(!failure.has_value(), valid);
    QCOMPARE(read.tools, tools);
    // An absent cursor and an empty one compare alike here. That an empty one ends a listing is
    // checked by aListingFollowsCursorsWithTheFirstSessionID.
    QCOMPARE(read.nextCursor.value_or(QString()), cursor);
}

void TestConnectorTools::replyBodies_data()
{
    QTest::addColumn<QByteArray>("body");
    // The "v" member of the reply that should be found. Empty means that a failure is expected, so
    // a valid row needs a value that is not empty.
    QTest::addColumn<QString>("value");
    QTest::newRow("json") << QByteArray(R"({"id":2,"v":"a"})") << "a";
    QTest::newRow("json array") << QByteArray(R"([{"id":2,"v":"a"}])") << QString();
    // Data lines of one event are joined with a line feed before parsing. One space after the
    // colon belongs to the format; the second stays and is plain white space to JSON.
    QTest::newRow("two data lines") << QByteArray("event: message\ndata: {\"id\":2,\ndata:  \"v\":\"b\"}\n\n") << "b";
    QTest::newRow("CR LF") << QByteArray("data: {\"id\":2,\"v\":\"c\"}\r\n\r\n") << "c";
    // The first event has no id, so it is passed over and reading goes on to the one with id 2.
    QTest::newRow("notification first") << QByteArray("data: {\"method\":\"notifications/x\"}\n\n"
                                                       "data: {\"id\":2,\"v\":\"d\"}\n\n")
                                        << "d";
    // A line starting with a colon is a comment, and the end of the body closes the last event as
    // a blank line would.
    QTest::newRow("no blank line at the end") << QByteArray(": comment\ndata: {\"id\":2,\"v\":\"e\"}") << "e";
    // The number 1 is readable data but not an object, so the stream ends without a reply.
    QTest::newRow("no object") << QByteArray("data: 1\n\n") << QString();
    QTest::newRow("not UTF-8") << QByteArray("data: \xff\n\n") << QString();
    // The reply ends the reading: what a stream sends after it is not read.
    QTest::newRow("reply before a broken rest")
        << QByteArray("data: {\"id\":2,\"v\":\"f\"}\n\ndata: \xff\n\n") << "f";
}

void TestConnectorTools::replyBodies()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, value);
    QJsonObject reply;
    // The 2 is the request id whose reply is wanted.
    const auto failure = failureOf([&] { reply = ConnectorTools::replyObject(body, 2); });
    QCOMPARE(failure.has_value(), value.isEmpty());
    QCOMPARE(reply.value("v").toString(), value);
}

void TestConnectorTools::fingerprintMisses()
{
    Connector connector;
    connector.url = QStringLiteral("https://mcp.example.com/");
    connector.accountToken = QStringLiteral("t1");
    const size_t print = ConnectorTools::fingerprint(connector);
    Connector renamed = connector;
    // Name and enabled do not change what a server lists, so a rename or a switch must not throw
    // the cached tools away.
    renamed.name = QStringLiteral("Other");
    renamed.enabled = false;
    QCOMPARE(ConnectorTools::fingerprint(renamed), print);
    Connector token = connector;
    token.accountToken = QStringLiteral("t2");
    QVERIFY(ConnectorTools::fingerprint(token) != print);
    Connector noToken = connector;
    noToken.accountToken = QString();
    QVERIFY(ConnectorTools::fingerprint(noToken) != print);
    Connector argument = connector;
    argument.arguments = {QStringLiteral("a")};
    QVERIFY(ConnectorTools::fingerprint(argument) != print);
    Connector command = connector;
    // Only this assignment differs from the original, so an empty command must already give
    // another print than one never set.
    command.command = QString();
    QVERIFY(ConnectorTools::fingerprint(command) != print);
}

void TestConnectorTools::aListingFollowsCursorsWithTheFirstSessionID()
{
    // Three pages linked by p2 and p3, the last closed by an empty cursor. It repeats list_a as
    // destructive, yet the expected list keeps it read-only: the first entry wins across pages
    // too.
    serve({page({tool("list_a"), tool("b")}, "p2"), page({tool("get_c")}, "p3"),
           page({tool("list_a", QJsonObject{{"destructiveHint", true}}), tool("d")}, "")});
    ConnectorTools tools(services());
    const QList<Tool> listed = test::awaitTask(tools.listTools(mcp(), QStringLiteral("tok")));
    QCOMPARE(listed, (QList<Tool>{{"list_a", true}, {"b", false}, {"get_c", true}, {"d", false}}));
    const auto requests = m_peer->requests();
    // Initialize, the notification and three pages.
    QCOMPARE(requests.size(), 5);
    // The session is only known once initialize has been answered.
    QVERIFY(!requests.first().header("MCP-Session-Id"));
    for (qsizetype i = 1; i < requests.size(); ++i)
        QCOMPARE(requests.at(i).header("MCP-Session-Id").value_or(""), QByteArray("s-1"));
    // Requests 0 and 1 are the handshake and 2 is the first page, so 3 is the first to carry a
    // cursor.
    QCOMPARE(requests.at(3).json().value("params").toObject().value("cursor").toString(), QStringLiteral("p2"));
    // The notification uses up no id: initialize has 1 and the pages have 2, 3 and 4.
    QCOMPARE(requests.at(4).json().value("id").toInt(), 4);
    QCOMPARE(requests.first().header("Authorization").value_or(""), QByteArray("Bearer tok"));
    QCOMPARE(requests.first().header("Accept").value_or(""), QByteArray("application/json, text/event-stream"));
}

void TestConnectorTools::aListingOfTwentyOnePagesFails()
{
    // The cursor never runs out, since serve() repeats its last page. The client has to stop by
    // itself, and it fails rather than return the tools read so far.
    serve({page({tool("list_a")}, "more")});
    ConnectorTools tools(services());
    QVERIFY(failureOf([&] { test::awaitTask(tools.listTools(mcp(), std::nullopt)); })
            == Failure::Kind::invalidResponse);
    // initialize, the notification and 20 pages.
    QCOMPARE(m_peer->requests().size(), 22);
    // Without a token the header is left out, not sent empty.
    QVERIFY(!m_peer->requests().first().header("Authorization"));
}

void TestConnectorTools::refusedRedirectsSendNoToken_data()
{
    QTest::addColumn<QString>("target");
    // The %1 is filled in by the test with the second peer's port, which is not known until that
    // peer runs.
    QTest::newRow("to http") << QStringLiteral("http://127.0.0.1:%1/mcp2");
    // Another port is another origin.
    QTest::newRow("to another origin") << QStringLiteral("https://localhost:%1/mcp2");
}

void TestConnectorTools::refusedRedirectsSendNoToken()
{
    QFETCH(QString, target);
    test::HttpsPeer other;
    // A 307 keeps the method and the body, so a client that followed it would repeat the whole
    // POST at the target.
    m_peer->on("POST", QStringLiteral("/mcp"),
               Reply::raw(307, {}).withHeader("Location", target.arg(other.port()).toUtf8()));
    ConnectorTools tools(services());
    QVERIFY(failureOf([&] { test::awaitTask(tools.listTools(mcp(), QStringLiteral("secret"))); })
            == Failure::Kind::requestFailed);
    // The other peer must see no request of any kind, which covers the token as well.
    QCOMPARE(other.requests().size(), 0);
}

void TestConnectorTools::failuresAreKeptForAMinute()
{
    test::FakeClock clock;
    m_peer->on("POST", QStringLiteral("/mcp"), Reply::raw(500, {}));
    ConnectorTools tools(services(&clock));
    Connector connector;
    connector.url = mcp().toString();
    connector.accountToken = QString();
    QVERIFY(failureOf([&] { test::awaitTask(tools.tools(connector)); }) == Failure::Kind::requestFailed);
    // The 500 answers initialize, and the handshake stops there: no notification follows.
    QCOMPARE(m_peer->requests().size(), 1);
    clock.advance(59);
    // Cached: the same error, no new request.
    QVERIFY(failureOf([&] { test::awaitTask(tools.tools(connector)); }) == Failure::Kind::requestFailed);
    QCOMPARE(m_peer->requests().size(), 1);
    // Now 61 seconds after the failure, just past the minute for which it is kept.
    clock.advance(2);
    // The server is put right only now, so the list that comes back can only be from a new
    // request.
    serve({page({tool("list_a")})});
    QCOMPARE(test::awaitTask(tools.tools(connector)), (QList<Tool>{{"list_a", true}}));
    // A successful listing is kept much longer than a failure: after 3000 seconds it is still
    // answered without a request.
    clock.advance(3000);
    m_peer->clearRequests();
    QCOMPARE(test::awaitTask(tools.tools(connector)), (QList<Tool>{{"list_a", true}}));
    QCOMPARE(m_peer->requests().size(), 0);
    // A changed address misses the cache.
    Connector bad = connector;
    // An address with a user name is refused. The listing cached for the first address is a good
    // one, so a failure here shows that it was not used.
    bad.url = QStringLiteral("https://user@127.0.0.1/");
    QVERIFY(failureOf([&] { test::awaitTask(tools.tools(bad)); }) == Failure::Kind::requestFailed);
}

// A keyring that does not answer in time at a job's start: the connector
// is reported as left out, and the next job asks the keyring again rather
// than taking the failure from the cache.
void TestConnectorTools::aSilentKeyringIsNotKept()
{
    serve({page({tool("list_a")})});
    Connector connector;
    connector.name = QStringLiteral("Linear");
    connector.url = mcp().toString();
    // Abandoned reads go on after the test: what they use outlives it.
    static test::MemoryKeychainStore keyring;
    static MCPAuthStorage storage(keyring);
    // Starts with no permits, so each keyring read blocks until the test releases some. All 1000
    // are released at once later, which is also the most it may hold.
    static std::counting_semaphore<1000> answers(0);
    OAuthRecord record;
    record.tokenEndpoint = m_peer->baseUrl() + QStringLiteral("/token");
    record.clientID = QStringLiteral("c-1");
    record.resource = mcp().toString();
    QVERIFY(storage.storeTokens(QStringLiteral("at-1"), record, connector.keychainKey(), 0));
    // Set after the tokens are stored, so that storing cannot block on the semaphore.
    keyring.onRead = [] { answers.acquire(); };
    MCPAuthTokenManager::Services tokenServices;
    tokenServices.storage = &storage;
    // Short, because the first two steps below each wait for the keyring to run out of time.
    tokenServices.keyringSeconds = 0.2;
    MCPAuthTokenManager manager(tokenServices);
    ConnectorTools::Services toolServices = services();
    // Both callbacks hold the manager by reference. It is declared before the tools and so is
    // destroyed after them.
    toolServices.hasOAuthRecord = [&manager](QString key) { return manager.hasRecord(std::move(key)); };
    toolServices.accessToken = [&manager](QString key) { return manager.accessToken(std::move(key)); };
    ConnectorTools tools(toolServices);

    // The manager is asked by itself first: the connector must be reported as unread, not as one
    // without a token.
    const MCPAuthTokenManager::Tokens tokens = test::awaitTask(manager.tokens({connector}));
    QCOMPARE(tokens.unread, QList<QUuid>{connector.id});
    QVERIFY(tokens.tokens.isEmpty());
    const ConnectorTools::ToolNames silent = test::awaitTask(tools.readOnlyToolNames({connector}));
    QCOMPARE(silent.keyringSilent, QList<QUuid>{connector.id});
    // An absent entry and an empty one look the same through value(); keyringSilent is what gives
    // the reason.
    QCOMPARE(silent.names.value(connector.id), QStringList());
    // With the token unknown the server is not asked at all, not even without one.
    QVERIFY(m_peer->requests().isEmpty());

    // The keyring answers the reads left waiting, and every one after.
    answers.release(1000);
    // The same ConnectorTools as before, with no clock moved on, so a failure kept in its cache
    // would show up here.
    const ConnectorTools::ToolNames answered = test::awaitTask(tools.readOnlyToolNames({connector}));
    QVERIFY(answered.keyringSilent.isEmpty());
    QCOMPARE(answered.names.value(connector.id), QStringList{"list_a"});
    QCOMPARE(m_peer->requests().first().header("Authorization").value_or(""), QByteArray("Bearer at-1"));
    QCOMPARE(test::awaitTask(manager.tokens({connector})).tokens.value(connector.id), QStringLiteral("at-1"));
}

void TestConnectorTools::readOnlyNamesAskTheFirstSixteen()
{
    serve({page({tool("list_b"), tool("get_a"), tool("echo")})});
    ConnectorTools tools(services());
    QList<Connector> connectors;
    for (int i = 0; i < 17; ++i) {
        Connector connector;
        connector.url = mcp().toString();
        connector.accountToken = QString();
        // The disabled one sits among the first sixteen on purpose, to show whether it uses up a
        // place.
        connector.enabled = i != 2;
        connectors.append(connector);
    }
    const auto names = test::awaitTask(tools.readOnlyToolNames(connectors)).names;
    // Indexes 0 to 15 are taken and 2 is disabled, which leaves 15. Dropping disabled connectors
    // before counting would let index 16 in and give 16.
    QCOMPARE(names.size(), 15);
    QVERIFY(!names.contains(connectors.at(2).id));
    QVERIFY(!names.contains(connectors.at(16).id));
    // The server sends list_b first, so the names come back sorted, and echo is left out as not
    // read-only.
    QCOMPARE(names.value(connectors.first().id), (QStringList{"get_a", "list_b"}));
}

// A server whose listing fails is named apart from one without tools.
void TestConnectorTools::aFailedListingIsNamed()
{
    serve({page({tool("get_a")})});
    test::HttpsPeer broken;
    // Answers 500 to whatever it is asked, so this listing fails at its first request.
    broken.setHandler([](const test::AccountPeer::Request&) { return std::optional<Reply>(Reply::raw(500, {})); });
    ConnectorTools tools(services());
    Connector listed;
    listed.url = mcp().toString();
    listed.accountToken = QString();
    Connector failing;
    failing.url = broken.baseUrl() + QStringLiteral("/mcp");
    failing.accountToken = QString();
    const ConnectorTools::ToolNames names = test::awaitTask(tools.readOnlyToolNames({listed, failing}));
    // The failing server must not spoil the other's result: the call returns normally and names it
    // here.
    QCOMPARE(names.unlisted, QList<QUuid>{failing.id});
    QCOMPARE(names.names.value(listed.id), QStringList{"get_a"});
    // A server without tools would give the same empty list, so only unlisted tells the two apart.
    QCOMPARE(names.names.value(failing.id), QStringList());
}

// The reference server over streamable HTTP, behind node's https with the
// test CA: its read-only tools, and no write tool.
void TestConnectorTools::serverEverythingOverTls()
{
    if (!test::EverythingServer::installed())
        VIMSEL_MISSING_PREREQUISITE("node and mcp-server-everything (scripts/deps/npm.txt)");
    test::EverythingServer server;
    QVERIFY(server.start());

    ConnectorTools tools(services());
    const QList<Tool> listed = test::awaitTask(tools.listTools(server.url(), std::nullopt));
    // The comparison covers the flag as well as the name, so a tool listed with the wrong flag is
    // not found.
    QVERIFY(listed.contains(Tool{QStringLiteral("get-sum"), true}));
    QVERIFY(listed.contains(Tool{QStringLiteral("echo"), false}));
    // Write tools pass through the first condition. A read-only tool must start with "get-", and
    // the message names the one that does not.
    for (const Tool& tool : listed)
        QVERIFY2(!tool.readOnly || tool.name.startsWith(QStringLiteral("get-")), qPrintable(tool.name));
}

// Runs the tests under a QCoreApplication, which gives the network code its event loop without
// needing a display.
QTEST_GUILESS_MAIN(TestConnectorTools)
#include "tst_connectortools.moc"
