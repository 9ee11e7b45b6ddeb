// The MCP OAuth sign-in: discovery and registration against a TLS peer, the
// loopback listener over real sockets, and whole sign-ins whose "browser"
// follows the authorization address back to the listener, against a
// scripted peer and against a real authorization server and MCP server
// (curl logs in and consents; the saved bearer lists the server's tools).

#include "AwaitTask.h"
#include "FakeClock.h"
#include "HttpsPeer.h"
#include "MCPAuthFailureText.h"
#include "MemoryKeychainStore.h"
#include "OAuthPeers.h"
#include "Prerequisite.h"
#include "connectors/ConnectorTools.h"
#include "connectors/MCPAuthDiscovery.h"
#include "connectors/MCPAuthLoopbackListener.h"
#include "connectors/MCPBrowserSignIn.h"
#include "connectors/MCPAuthTokenManager.h"
#include "platform/ChildProcess.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <QUrlQuery>

using namespace vimsel;
using test::failureText;
using Reply = test::AccountPeer::Reply;
using Discovery = MCPAuthDiscovery;

namespace {

const QString key = QStringLiteral("connector.0A1B2C3D-0000-4000-8000-000000000002");

QStringList texts(const QList<QUrl>& urls)
{
    QStringList out;
    for (const QUrl& url : urls)
        out.append(url.toString(QUrl::FullyEncoded));
    return out;
}

// One request over a fresh connection; the whole answer, up to the close.
QByteArray exchange(quint16 port, const QList<QByteArray>& pieces, bool closeAfter = false)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(5000))
        return "no connection";
    for (const QByteArray& piece : pieces) {
        socket.write(piece);
        socket.waitForBytesWritten(5000);
        QTest::qWait(20);
    }
    if (closeAfter)
        socket.disconnectFromHost();
    QByteArray answer;
    while (socket.state() == QAbstractSocket::ConnectedState && socket.waitForReadyRead(5000))
        answer += socket.readAll();
    return answer + socket.readAll();
}

QString statusLine(const QByteArray& answer)
{
    return QString::fromUtf8(answer.left(answer.indexOf("\r\n")));
}

// Whether anything listens on 127.0.0.1:port, as the system lists it.
bool listed(quint16 port)
{
    QProcess ss;
    ss.start(QStringLiteral("ss"), {QStringLiteral("-ltnH")});
    ss.waitForFinished(5000);
    return QString::fromUtf8(ss.readAllStandardOutput()).contains(QStringLiteral("127.0.0.1:%1 ").arg(port));
}

} // namespace

class TestMCPSignIn : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void headerParameter_data();
    void headerParameter();
    void wellKnownAddresses_data();
    void wellKnownAddresses();
    void issuerAddresses_data();
    void issuerAddresses();
    void uniqueURLs();
    void resourceCoverage_data();
    void resourceCoverage();
    void pkce();
    void registrationBody();
    void authorizationURL();

    void discovery_data();
    void discovery();
    void aNamedFirstAddressIsFetchedOnce();
    void anHttpCandidateIsSkippedWithoutARequest();
    void registration_data();
    void registration();

    void callbacks_data();
    void callbacks();
    void aRequestSplitOverSegments();
    void oversizedOrCutShortRequests_data();
    void oversizedOrCutShortRequests();
    void onlyTheLoopbackAddressListens();
    void afterSuccessAConnectionGetsNoAnswer();
    void curlFollowsTheRedirect();

    void signIns_data();
    void signIns();
    void noRegistrationEndpointOpensNoBrowser();
    void aRemovalDuringTheBrowserStepWins();
    void aRefusingBrowser();
    void badServerAddressesFailAtOnce_data();
    void badServerAddressesFailAtOnce();
    void theLimitClosesTheListenerAndASilentConnection();
    void aStopEndsAsCancelled();
    void aTokenEndpointWithoutAnAnswer_data();
    void aTokenEndpointWithoutAnAnswer();

    void realPeers_data();
    void realPeers();
    void aRemovalDuringTheBrowserStepAtRealPeers();

private:
    std::unique_ptr<test::OAuthPeers> m_realPeers;
    std::unique_ptr<test::HttpsPeer> m_peer;
    std::unique_ptr<test::MemoryKeychainStore> m_store;
    std::unique_ptr<MCPAuthStorage> m_storage;
    std::unique_ptr<MCPAuthTokenManager> m_tokens;
    QList<QUrl> m_opened;
    QNetworkAccessManager m_browserNetwork;

    // Started on first use, for the tests that need them.
    test::OAuthPeers* startedPeers()
    {
        if (!m_realPeers) {
            m_realPeers = std::make_unique<test::OAuthPeers>();
            if (!m_realPeers->start())
                return nullptr;
        }
        return m_realPeers->issuer().isEmpty() ? nullptr : m_realPeers.get();
    }
    QString base() const { return m_peer->baseUrl(); }
    QUrl server() const { return QUrl(base() + QStringLiteral("/mcp")); }
    std::unique_ptr<MCPAuthSession> session()
    {
        return std::make_unique<MCPAuthSession>(test::HttpsPeer::clientConfiguration());
    }
    // The peer as an MCP server behind its own authorization server, whose
    // token endpoint is `tokenEndpoint` when given.
    void serveOAuth(bool registration = true, const QString& tokenEndpoint = {})
    {
        m_peer->on("POST", QStringLiteral("/mcp"),
                   Reply::raw(401, "").withHeader("WWW-Authenticate",
                                                  "Bearer resource_metadata=\"" + base().toUtf8()
                                                      + "/.well-known/oauth-protected-resource/mcp\""));
        m_peer->on("GET", QStringLiteral("/.well-known/oauth-protected-resource/mcp"),
                   Reply::json(200, QJsonObject{{"resource", base() + "/mcp"},
                                                {"authorization_servers", QJsonArray{base()}}}));
        QJsonObject metadata{{"issuer", base()},
                             {"authorization_endpoint", base() + "/authorize?tenant=a%20b"},
                             {"token_endpoint", tokenEndpoint.isEmpty() ? base() + "/token" : tokenEndpoint}};
        if (registration)
            metadata.insert("registration_endpoint", base() + "/register");
        m_peer->on("GET", QStringLiteral("/.well-known/oauth-authorization-server"), Reply::json(200, metadata));
        m_peer->on("POST", QStringLiteral("/register"), Reply::json(201, QJsonObject{{"client_id", "dyn-1"}}));
        if (tokenEndpoint.isEmpty())
            m_peer->on("POST", QStringLiteral("/token"),
                       Reply::json(200, QJsonObject{{"access_token", "at-1"}, {"refresh_token", "rt-1"},
                                                    {"expires_in", 3600}}));
    }
    // A browser that follows the authorization address: the server's
    // redirect back to the listener with a code and the state it was given.
    bool follow(const QUrl& url)
    {
        m_opened.append(url);
        const QUrlQuery query(url);
        QUrl back(query.queryItemValue("redirect_uri", QUrl::FullyDecoded));
        back.setQuery(QStringLiteral("code=c-1&state=") + query.queryItemValue("state", QUrl::FullyEncoded));
        QNetworkReply* reply = m_browserNetwork.get(QNetworkRequest(back));
        connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
        return true;
    }
    MCPBrowserSignIn::Services services(std::function<bool(const QUrl&)> open)
    {
        MCPBrowserSignIn::Services s;
        s.storage = m_storage.get();
        s.tokens = m_tokens.get();
        s.ssl = test::HttpsPeer::clientConfiguration();
        s.openBrowser = std::move(open);
        s.now = [] { return QDateTime(QDate(2026, 3, 1), QTime(8, 0), Qt::UTC); };
        return s;
    }
    QString signInFailure(MCPBrowserSignIn& signIn, std::optional<QString> id = std::nullopt,
                          std::optional<QString> secret = std::nullopt, QUrl url = {})
    {
        try {
            test::awaitTask(signIn.signIn(url.isEmpty() ? server() : url, key, id, secret));
        } catch (const MCPAuth::Failure& failure) {
            return failure.description();
        }
        return QString();
    }
};

void TestMCPSignIn::init()
{
    m_peer = std::make_unique<test::HttpsPeer>();
    m_store = std::make_unique<test::MemoryKeychainStore>();
    m_storage = std::make_unique<MCPAuthStorage>(*m_store);
    MCPAuthTokenManager::Services tokens;
    tokens.storage = m_storage.get();
    tokens.ssl = test::HttpsPeer::clientConfiguration();
    m_tokens = std::make_unique<MCPAuthTokenManager>(tokens);
    m_opened.clear();
}

void TestMCPSignIn::headerParameter_data()
{
    QTest::addColumn<QString>("header");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("found");
    QTest::newRow("quoted") << R"(Bearer resource_metadata="https://a/x")" << "https://a/x" << true;
    QTest::newRow("quoted escapes") << R"(Bearer resource_metadata="a\"b\\\\c")" << R"(a"b\\c)" << true;
    QTest::newRow("bare token to the comma") << R"(Bearer realm="r",resource_metadata=https://a/y, x=1)"
                                             << "https://a/y" << true;
    QTest::newRow("bare token to a blank") << "Bearer resource_metadata=https://a/z error=x" << "https://a/z" << true;
    QTest::newRow("any case, spaces round =") << R"(Bearer RESOURCE_Metadata = "https://a/c")" << "https://a/c" << true;
    QTest::newRow("at the start") << "resource_metadata=https://a/s" << "https://a/s" << true;
    QTest::newRow("letters in front") << R"(Bearer xresource_metadata="https://a/n")" << "" << false;
    QTest::newRow("absent") << R"(Bearer realm="r")" << "" << false;
}

void TestMCPSignIn::headerParameter()
{
    QFETCH(QString, header);
    QFETCH(QString, value);
    QFETCH(bool, found);
    const std::optional<QString> parameter = Discovery::resourceMetadataParameter(header);
    QCOMPARE(parameter.has_value(), found);
    if (found)
        QCOMPARE(*parameter, value);
}

void TestMCPSignIn::wellKnownAddresses_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<QStringList>("addresses");
    QTest::newRow("path, query, fragment")
        << "https://h.example:8443/api/mcp?x=1#f"
        << QStringList{"https://h.example:8443/.well-known/oauth-protected-resource/api/mcp?x=1",
                       "https://h.example:8443/.well-known/oauth-protected-resource"};
    QTest::newRow("root") << "https://h.example/"
                          << QStringList{"https://h.example/.well-known/oauth-protected-resource",
                                         "https://h.example/.well-known/oauth-protected-resource"};
    QTest::newRow("encoded path kept") << "https://h.example/a%20b"
                                       << QStringList{"https://h.example/.well-known/oauth-protected-resource/a%20b",
                                                      "https://h.example/.well-known/oauth-protected-resource"};
    QTest::newRow("no host") << "mailto:a@b" << QStringList{};
}

void TestMCPSignIn::wellKnownAddresses()
{
    QFETCH(QString, server);
    QFETCH(QStringList, addresses);
    QCOMPARE(texts(Discovery::protectedResourceMetadataURLs(QUrl(server))), addresses);
}

void TestMCPSignIn::issuerAddresses_data()
{
    QTest::addColumn<QString>("issuer");
    QTest::addColumn<QStringList>("addresses");
    QTest::newRow("with a path") << "https://as.example/tenant"
                                 << QStringList{"https://as.example/.well-known/oauth-authorization-server/tenant",
                                                "https://as.example/.well-known/openid-configuration/tenant",
                                                "https://as.example/tenant/.well-known/openid-configuration"};
    QTest::newRow("path with a trailing slash")
        << "https://as.example/t/"
        << QStringList{"https://as.example/.well-known/oauth-authorization-server/t/",
                       "https://as.example/.well-known/openid-configuration/t/",
                       "https://as.example/t/.well-known/openid-configuration"};
    QTest::newRow("root") << "https://as.example"
                          << QStringList{"https://as.example/.well-known/oauth-authorization-server",
                                         "https://as.example/.well-known/openid-configuration"};
}

void TestMCPSignIn::issuerAddresses()
{
    QFETCH(QString, issuer);
    QFETCH(QStringList, addresses);
    QCOMPARE(texts(Discovery::authorizationServerMetadataURLs(QUrl(issuer))), addresses);
}

void TestMCPSignIn::uniqueURLs()
{
    const QList<QUrl> urls{QUrl("https://a/x"), QUrl("https://b/"), QUrl("https://a/x"), QUrl("https://a/x/"),
                           QUrl("https://b/")};
    QCOMPARE(texts(Discovery::uniqueURLs(urls)), (QStringList{"https://a/x", "https://b/", "https://a/x/"}));
}

void TestMCPSignIn::resourceCoverage_data()
{
    QTest::addColumn<QString>("resource");
    QTest::addColumn<QString>("server");
    QTest::addColumn<bool>("covers");
    const QString api = QStringLiteral("https://mcp.example.com/api/mcp");
    QTest::newRow("capital host, port 443, /api/") << "https://MCP.example.com:443/api/" << api << true;
    QTest::newRow("same path") << api << api << true;
    QTest::newRow("root covers all") << "https://mcp.example.com" << api << true;
    QTest::newRow("decoded path") << "https://mcp.example.com/a%70i" << api << true;
    QTest::newRow("/ap is not /api") << "https://mcp.example.com/ap" << api << false;
    QTest::newRow("/api covers not /apix") << "https://mcp.example.com/api" << "https://mcp.example.com/apix" << false;
    QTest::newRow("query") << "https://mcp.example.com/api?x=1" << api << false;
    QTest::newRow("fragment") << "https://mcp.example.com/api#f" << api << false;
    QTest::newRow("user name") << "https://u@mcp.example.com/api" << api << false;
    QTest::newRow("another port") << "https://mcp.example.com:8443/api" << api << false;
    QTest::newRow("another host") << "https://other.example.com/api" << api << false;
    QTest::newRow("http") << "http://mcp.example.com/api" << api << false;
}

void TestMCPSignIn::resourceCoverage()
{
    QFETCH(QString, resource);
    QFETCH(QString, server);
    QFETCH(bool, covers);
    QCOMPARE(Discovery::resourceMatches(resource, QUrl(server)), covers);
}

void TestMCPSignIn::pkce()
{
    // RFC 7636, Appendix B.
    QCOMPARE(Discovery::codeChallenge(QStringLiteral("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk")),
             QStringLiteral("E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM"));
    QSet<QString> drawn;
    for (int i = 0; i < 50; ++i) {
        const QString value = Discovery::randomURLSafeString(32);
        QCOMPARE(value.size(), 43);
        QVERIFY(!value.contains(u'+') && !value.contains(u'/') && !value.contains(u'='));
        drawn.insert(value);
    }
    QCOMPARE(drawn.size(), 50);
    QCOMPARE(Discovery::randomURLSafeString(0), QString());
}

void TestMCPSignIn::registrationBody()
{
    QCOMPARE(Discovery::registrationBody(QStringLiteral("http://127.0.0.1:5000/callback")),
             QByteArray(R"({"client_name":"Vimsel","grant_types":["authorization_code","refresh_token"],)"
                        R"("redirect_uris":["http://127.0.0.1:5000/callback"],"response_types":["code"],)"
                        R"("token_endpoint_auth_method":"none"})"));
}

void TestMCPSignIn::authorizationURL()
{
    const QUrl url = MCPBrowserSignIn::authorizationURL(QUrl("https://as.example/authorize?tenant=a%20b&x"),
                                                        QStringLiteral("id &+="),
                                                        QStringLiteral("http://127.0.0.1:5/callback"),
                                                        QStringLiteral("st"), QStringLiteral("ch"),
                                                        QStringLiteral("https://mcp.example/api"));
    QCOMPARE(url.query(QUrl::FullyEncoded),
             QStringLiteral("tenant=a%20b&x&response_type=code&client_id=id%20%26%2B%3D"
                            "&redirect_uri=http%3A%2F%2F127.0.0.1%3A5%2Fcallback&state=st&code_challenge=ch"
                            "&code_challenge_method=S256&resource=https%3A%2F%2Fmcp.example%2Fapi"));
    QCOMPARE(QUrlQuery(url).queryItemValue("client_id", QUrl::FullyDecoded), QStringLiteral("id &+="));
    QVERIFY(!QUrlQuery(url).hasQueryItem("scope"));
}

void TestMCPSignIn::discovery_data()
{
    QTest::addColumn<QString>("variant");
    QTest::addColumn<bool>("found");
    QTest::newRow("401 naming the metadata") << "401" << true;
    QTest::newRow("200 with the header") << "200" << true;
    QTest::newRow("no header: the well-known address") << "none" << true;
    QTest::newRow("metadata answered 203") << "203" << false;
    QTest::newRow("metadata redirected to http") << "http redirect" << false;
    QTest::newRow("issuer listed with a trailing slash") << "issuer slash" << false;
    QTest::newRow("registration endpoint over http") << "http registration" << false;
    QTest::newRow("registration endpoint not a URL") << "bad registration" << true;
    QTest::newRow("resource of another path") << "other resource" << false;
}

void TestMCPSignIn::discovery()
{
    QFETCH(QString, variant);
    QFETCH(bool, found);
    const QByteArray header = "Bearer resource_metadata=\"" + base().toUtf8() + "/meta\"";
    const QJsonObject resource{{"resource", base() + (variant == "other resource" ? "/other" : "/mcp")},
                               {"authorization_servers",
                                QJsonArray{variant == "issuer slash" ? base() + "/" : base()}}};
    if (variant == "401" || variant == "200" || variant == "203" || variant == "http redirect")
        m_peer->on("POST", "/mcp", Reply::raw(variant == "200" ? 200 : 401, "").withHeader("WWW-Authenticate", header));
    else
        m_peer->on("POST", "/mcp", Reply::raw(401, ""));
    if (variant == "203")
        m_peer->on("GET", "/meta", Reply::json(203, resource));
    else if (variant == "http redirect")
        m_peer->on("GET", "/meta", Reply::raw(302, "").withHeader("Location", "http://127.0.0.1:9/meta"));
    else
        m_peer->on("GET", "/meta", Reply::json(200, resource));
    if (variant != "203" && variant != "http redirect" && variant.contains(u' '))
        m_peer->on("GET", "/.well-known/oauth-protected-resource/mcp", Reply::json(200, resource));
    if (variant == "none")
        m_peer->on("GET", "/.well-known/oauth-protected-resource/mcp", Reply::json(200, resource));
    QJsonObject metadata{{"issuer", base()},
                         {"authorization_endpoint", base() + "/authorize"},
                         {"token_endpoint", base() + "/token"},
                         {"registration_endpoint", base() + "/register"}};
    if (variant == "http registration")
        metadata.insert("registration_endpoint", "http://127.0.0.1/register");
    if (variant == "bad registration")
        metadata.insert("registration_endpoint", "::not a url");
    m_peer->on("GET", "/.well-known/oauth-authorization-server", Reply::json(200, metadata));

    const auto s = session();
    try {
        const Discovery::Result result = test::awaitTask(Discovery::discover(server(), *s));
        QVERIFY2(found, "discovered");
        QCOMPARE(result.resource, base() + "/mcp");
        QCOMPARE(result.authorizationServer, base());
        QCOMPARE(result.tokenEndpoint, base() + "/token");
        QCOMPARE(result.registrationEndpoint.has_value(), variant != "bad registration");
    } catch (const MCPAuth::Failure& failure) {
        QVERIFY2(!found, qPrintable(failure.description()));
        QCOMPARE(failure.kind(), MCPAuth::Failure::Kind::noAuthServer);
    }
    const auto probe = m_peer->requestsTo("POST", "/mcp");
    QCOMPARE(probe.size(), 1);
    const QJsonObject params = probe.first().json().value("params").toObject();
    QCOMPARE(params.value("protocolVersion").toString(), QStringLiteral("2025-03-26"));
    QCOMPARE(params.value("clientInfo").toObject(), (QJsonObject{{"name", "Vimsel"}, {"version", "1"}}));
    QVERIFY(!probe.first().header("Authorization"));
}

void TestMCPSignIn::aNamedFirstAddressIsFetchedOnce()
{
    serveOAuth();
    const auto s = session();
    test::awaitTask(Discovery::discover(server(), *s));
    QCOMPARE(m_peer->requestsTo("GET", "/.well-known/oauth-protected-resource/mcp").size(), 1);
    QCOMPARE(m_peer->requestsTo("GET", "/.well-known/oauth-protected-resource/mcp").first().header("Accept"),
             std::optional<QByteArray>("application/json"));
}

void TestMCPSignIn::anHttpCandidateIsSkippedWithoutARequest()
{
    // The header names an http address, the issuers are http or carry a
    // query: none of them is asked.
    m_peer->on("POST", "/mcp",
               Reply::raw(401, "").withHeader("WWW-Authenticate", "Bearer resource_metadata=http://127.0.0.1:9/m"));
    m_peer->on("GET", "/.well-known/oauth-protected-resource/mcp",
               Reply::json(200, QJsonObject{{"resource", base() + "/mcp"},
                                            {"authorization_servers",
                                             QJsonArray{"http://127.0.0.1:9", base() + "?x=1", base() + "#f"}}}));
    const auto s = session();
    QCOMPARE(failureText([&] { test::awaitTask(Discovery::discover(server(), *s)); }),
             QStringLiteral("This MCP server did not advertise an authorization server."));
    for (const auto& request : m_peer->requests())
        QVERIFY2(!request.path.contains("authorization-server") && !request.path.contains("openid"),
                 qPrintable(request.path));
}

void TestMCPSignIn::registration_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("clientID");
    QTest::addColumn<QString>("secret");
    QTest::newRow("201 with a secret") << 201 << QByteArray(R"({"client_id":"c1","client_secret":"s1"})") << "c1"
                                       << "s1";
    QTest::newRow("200 without one") << 200 << QByteArray(R"({"client_id":"c2"})") << "c2" << "";
    QTest::newRow("empty id") << 201 << QByteArray(R"({"client_id":""})") << "" << "";
    QTest::newRow("id a number") << 201 << QByteArray(R"({"client_id":7})") << "" << "";
    QTest::newRow("400") << 400 << QByteArray(R"({"client_id":"c3"})") << "" << "";
    QTest::newRow("not JSON") << 201 << QByteArray("<html>") << "" << "";
}

void TestMCPSignIn::registration()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, clientID);
    QFETCH(QString, secret);
    m_peer->on("POST", "/register", Reply::raw(status, body, "application/json"));
    const auto s = session();
    try {
        const Discovery::Client client = test::awaitTask(
            Discovery::registerClient(QUrl(base() + "/register"), QStringLiteral("http://127.0.0.1:7/callback"), *s));
        QCOMPARE(client.clientID, clientID);
        QCOMPARE(client.clientSecret.value_or(QString()), secret);
    } catch (const MCPAuth::Failure& failure) {
        QVERIFY2(clientID.isEmpty(), "refused");
        QCOMPARE(failure.kind(), MCPAuth::Failure::Kind::registrationRefused);
    }
    const auto request = m_peer->requestsTo("POST", "/register").first();
    QCOMPARE(request.body, Discovery::registrationBody(QStringLiteral("http://127.0.0.1:7/callback")));
    QCOMPARE(request.header("Content-Type"), std::optional<QByteArray>("application/json"));
}

void TestMCPSignIn::callbacks_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("outcome");
    const QString ok = QStringLiteral("Connected to Vimsel. You can close this tab.");
    const QString notCompleted = QStringLiteral("Sign-in was not completed.");
    const QString mismatch = QStringLiteral("OAuth state mismatch.");
    const QString unexpected = QStringLiteral("The browser sent an unexpected OAuth callback.");
    QTest::newRow("code") << QByteArray("GET /callback?code=c%2B1&state=S HTTP/1.1\r\nHost: x\r\n\r\n")
                          << "HTTP/1.1 200 OK" << ok << "code c+1";
    QTest::newRow("first state wins") << QByteArray("GET /callback?state=S&state=T&code=c HTTP/1.1\r\n\r\n")
                                      << "HTTP/1.1 200 OK" << ok << "code c";
    QTest::newRow("second state not looked at")
        << QByteArray("GET /callback?state=T&state=S&code=c HTTP/1.1\r\n\r\n") << "HTTP/1.1 400 Bad Request"
        << mismatch << mismatch;
    QTest::newRow("no state") << QByteArray("GET /callback?code=c&error=x HTTP/1.1\r\n\r\n")
                              << "HTTP/1.1 400 Bad Request" << mismatch << mismatch;
    QTest::newRow("state in another case") << QByteArray("GET /callback?code=c&state=s HTTP/1.1\r\n\r\n")
                                           << "HTTP/1.1 400 Bad Request" << mismatch << mismatch;
    QTest::newRow("trailing slash") << QByteArray("GET /callback/?code=c&state=S HTTP/1.1\r\n\r\n")
                                    << "HTTP/1.1 404 Not Found" << "OAuth callback not found." << unexpected;
    QTest::newRow("POST") << QByteArray("POST /callback?code=c&state=S HTTP/1.1\r\n\r\n") << "HTTP/1.1 404 Not Found"
                          << "OAuth callback not found." << unexpected;
    QTest::newRow("HEAD") << QByteArray("HEAD /callback?code=c&state=S HTTP/1.1\r\n\r\n") << "HTTP/1.1 404 Not Found"
                          << "OAuth callback not found." << unexpected;
    QTest::newRow("no target") << QByteArray("GET\r\n\r\n") << "HTTP/1.1 404 Not Found"
                               << "OAuth callback not found." << unexpected;
    QTest::newRow("denied with a description")
        << QByteArray("GET /callback?state=S&error=access_denied&error_description=No%20way HTTP/1.1\r\n\r\n")
        << "HTTP/1.1 400 Bad Request" << notCompleted << "Sign-in was cancelled.";
    QTest::newRow("user_cancelled") << QByteArray("GET /callback?state=S&error=user_cancelled HTTP/1.1\r\n\r\n")
                                    << "HTTP/1.1 400 Bad Request" << notCompleted << "Sign-in was cancelled.";
    QTest::newRow("error without a description")
        << QByteArray("GET /callback?state=S&error=server_error HTTP/1.1\r\n\r\n") << "HTTP/1.1 400 Bad Request"
        << notCompleted << "OAuth sign-in failed: server_error.";
    QTest::newRow("error with a description and a code")
        << QByteArray("GET /callback?state=S&code=c&error=invalid_scope&error_description=Bad+scope HTTP/1.1\r\n\r\n")
        << "HTTP/1.1 400 Bad Request" << notCompleted << "Bad+scope";
    QTest::newRow("empty code") << QByteArray("GET /callback?state=S&code= HTTP/1.1\r\n\r\n")
                                << "HTTP/1.1 400 Bad Request" << "The authorization code was missing."
                                << "The OAuth callback did not include an authorization code.";
    QTest::newRow("not UTF-8") << QByteArray("GET /callback?state=S&code=\xff HTTP/1.1\r\n\r\n")
                               << "HTTP/1.1 400 Bad Request" << "Invalid OAuth callback."
                               << "The browser sent an invalid OAuth callback.";
}

void TestMCPSignIn::callbacks()
{
    QFETCH(QByteArray, request);
    QFETCH(QString, status);
    QFETCH(QString, page);
    QFETCH(QString, outcome);
    MCPAuthLoopbackListener listener(QStringLiteral("S"), std::nullopt);
    const QUrl redirect = test::awaitTask(listener.start());
    QVERIFY(redirect.toString().startsWith(QStringLiteral("http://127.0.0.1:")));
    QVERIFY(redirect.toString().endsWith(QStringLiteral("/callback")));
    const QByteArray answer = exchange(quint16(redirect.port()), {request});
    QCOMPARE(statusLine(answer), status);
    const QByteArray body = "<!doctype html><html><body><p>" + page.toUtf8() + "</p></body></html>";
    QVERIFY2(answer.endsWith("\r\n\r\n" + body), answer.constData());
    QVERIFY(answer.contains("Content-Length: " + QByteArray::number(body.size()) + "\r\n"));
    QVERIFY(answer.contains("Cache-Control: no-store\r\nConnection: close\r\n"));
    try {
        QCOMPARE(QStringLiteral("code ") + test::awaitTask(listener.waitForCallback()), outcome);
    } catch (const MCPAuth::Failure& failure) {
        QCOMPARE(failure.description(), outcome);
    }
}

void TestMCPSignIn::aRequestSplitOverSegments()
{
    MCPAuthLoopbackListener listener(QStringLiteral("S"), std::nullopt);
    const QUrl redirect = test::awaitTask(listener.start());
    const QByteArray answer =
        exchange(quint16(redirect.port()), {"GET /callback?co", "de=abc&state=S HTTP/1.1\r\n", "Host: x\r\n\r", "\n"});
    QCOMPARE(statusLine(answer), QStringLiteral("HTTP/1.1 200 OK"));
    QCOMPARE(test::awaitTask(listener.waitForCallback()), QStringLiteral("abc"));
}

void TestMCPSignIn::oversizedOrCutShortRequests_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<bool>("close");
    const QByteArray head("GET /callback?code=c&state=S HTTP/1.1\r\nX: ");
    QTest::newRow("16,384 bytes without a blank line") << head + QByteArray(16384 - head.size(), 'a') << false;
    QTest::newRow("the peer closes first") << QByteArray("GET /callback?code=c&state=S HTTP/1.1\r\n") << true;
}

void TestMCPSignIn::oversizedOrCutShortRequests()
{
    QFETCH(QByteArray, request);
    QFETCH(bool, close);
    MCPAuthLoopbackListener listener(QStringLiteral("S"), std::nullopt);
    const QUrl redirect = test::awaitTask(listener.start());
    const QByteArray answer = exchange(quint16(redirect.port()), {request}, close);
    if (!close)
        QCOMPARE(statusLine(answer), QStringLiteral("HTTP/1.1 400 Bad Request"));
    QCOMPARE(failureText([&] { test::awaitTask(listener.waitForCallback()); }),
             QStringLiteral("The browser sent an invalid OAuth callback."));
}

void TestMCPSignIn::onlyTheLoopbackAddressListens()
{
    MCPAuthLoopbackListener listener(QStringLiteral("S"), std::nullopt);
    const quint16 port = quint16(test::awaitTask(listener.start()).port());
    for (const QHostAddress& address : {QHostAddress("127.0.0.2"), QHostAddress(QHostAddress::LocalHostIPv6)}) {
        QTcpSocket socket;
        socket.connectToHost(address, port);
        QVERIFY2(!socket.waitForConnected(3000), qPrintable(address.toString()));
    }
    QVERIFY(listed(port));
    listener.finish(std::make_exception_ptr(MCPAuth::Failure::cancelled()));
    QCOMPARE(failureText([&] { test::awaitTask(listener.waitForCallback()); }), QStringLiteral("Sign-in was cancelled."));
    QTRY_VERIFY_WITH_TIMEOUT(!listed(port), 20000);
}

void TestMCPSignIn::afterSuccessAConnectionGetsNoAnswer()
{
    MCPAuthLoopbackListener listener(QStringLiteral("S"), std::nullopt);
    const quint16 port = quint16(test::awaitTask(listener.start()).port());
    QCOMPARE(statusLine(exchange(port, {"GET /callback?code=c&state=S HTTP/1.1\r\n\r\n"})),
             QStringLiteral("HTTP/1.1 200 OK"));
    QCOMPARE(exchange(port, {"GET /callback?code=d&state=S HTTP/1.1\r\n\r\n"}), QByteArray("no connection"));
    QCOMPARE(test::awaitTask(listener.waitForCallback()), QStringLiteral("c"));
}

void TestMCPSignIn::curlFollowsTheRedirect()
{
    const QString curl = QStandardPaths::findExecutable(QStringLiteral("curl"));
    if (curl.isEmpty())
        VIMSEL_MISSING_PREREQUISITE("curl (Debian package curl)");
    MCPAuthLoopbackListener listener(QStringLiteral("S"), std::nullopt);
    const QUrl redirect = test::awaitTask(listener.start());
    QProcess browser;
    platform::ChildProcess::prepare(browser);
    browser.start(curl, {QStringLiteral("-s"), QStringLiteral("-i"),
                         redirect.toString() + QStringLiteral("?state=S&code=from-curl")});
    QVERIFY(browser.waitForFinished(10000));
    const QByteArray page = browser.readAllStandardOutput();
    QVERIFY2(page.startsWith("HTTP/1.1 200 OK\r\n"), page.constData());
    QVERIFY(page.contains("Content-Type: text/html; charset=utf-8"));
    QCOMPARE(test::awaitTask(listener.waitForCallback()), QStringLiteral("from-curl"));
}

void TestMCPSignIn::signIns_data()
{
    QTest::addColumn<QString>("clientID");
    QTest::addColumn<QString>("secret");
    QTest::newRow("registered on the spot") << "" << "";
    QTest::newRow("by hand, with a secret") << "hand-1" << "sh";
    QTest::newRow("by hand, without") << "hand-2" << "";
}

void TestMCPSignIn::signIns()
{
    QFETCH(QString, clientID);
    QFETCH(QString, secret);
    serveOAuth();
    MCPBrowserSignIn signIn(services([this](const QUrl& url) { return follow(url); }));
    const std::optional<QString> id = clientID.isEmpty() ? std::nullopt : std::optional(clientID);
    const std::optional<QString> givenSecret = secret.isEmpty() ? std::nullopt : std::optional(secret);
    test::awaitTask(signIn.signIn(server(), key, id, givenSecret));

    QCOMPARE(m_opened.size(), 1);
    const QUrl opened = m_opened.first();
    const QUrlQuery query(opened);
    const QString redirect = query.queryItemValue("redirect_uri", QUrl::FullyDecoded);
    QCOMPARE(opened.toString(QUrl::RemoveQuery), base() + "/authorize");
    const QStringList names = [&] {
        QStringList out;
        for (const auto& item : query.queryItems())
            out.append(item.first);
        return out;
    }();
    QCOMPARE(names, (QStringList{"tenant", "response_type", "client_id", "redirect_uri", "state", "code_challenge",
                                 "code_challenge_method", "resource"}));
    QCOMPARE(query.queryItemValue("code_challenge_method"), QStringLiteral("S256"));
    QCOMPARE(query.queryItemValue("resource", QUrl::FullyDecoded), base() + "/mcp");
    QCOMPARE(query.queryItemValue("client_id"), id.value_or(QStringLiteral("dyn-1")));
    if (id)
        QCOMPARE(redirect, QStringLiteral("http://127.0.0.1:49153/callback"));
    QCOMPARE(m_peer->requestsTo("POST", "/register").size(), id ? 0 : 1);

    const auto exchanges = m_peer->requestsTo("POST", "/token");
    QCOMPARE(exchanges.size(), 1);
    const QUrlQuery form(QString::fromUtf8(exchanges.first().body));
    QCOMPARE(form.queryItemValue("grant_type"), QStringLiteral("authorization_code"));
    QCOMPARE(form.queryItemValue("code"), QStringLiteral("c-1"));
    QCOMPARE(form.queryItemValue("redirect_uri", QUrl::FullyDecoded), redirect);
    QCOMPARE(form.queryItemValue("resource", QUrl::FullyDecoded), base() + "/mcp");
    QCOMPARE(Discovery::codeChallenge(form.queryItemValue("code_verifier")), query.queryItemValue("code_challenge"));
    QCOMPARE(form.hasQueryItem("client_secret"), givenSecret.has_value());
    QVERIFY(!form.hasQueryItem("scope"));

    QCOMPARE(m_storage->storedAccessToken(key), std::optional<QString>("at-1"));
    const std::optional<OAuthRecord> record = m_storage->loadRecord(key);
    QVERIFY(record);
    QCOMPARE(record->refreshToken, std::optional<QString>("rt-1"));
    QCOMPARE(record->expiresAt, std::optional(QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC)));
    QCOMPARE(record->tokenEndpoint, base() + "/token");
    QCOMPARE(record->clientID, id.value_or(QStringLiteral("dyn-1")));
    QCOMPARE(record->clientSecret, givenSecret);
    QCOMPARE(record->resource, base() + "/mcp");
    // The listener is gone with the run.
    QTRY_VERIFY_WITH_TIMEOUT(!listed(quint16(QUrl(redirect).port())), 20000);
}

void TestMCPSignIn::noRegistrationEndpointOpensNoBrowser()
{
    serveOAuth(false);
    MCPBrowserSignIn signIn(services([this](const QUrl& url) { return follow(url); }));
    QCOMPARE(signInFailure(signIn), QStringLiteral("The authorization server refused to register Vimsel."));
    QVERIFY(m_opened.isEmpty());
    QVERIFY(m_store->items.isEmpty());
}

void TestMCPSignIn::aRemovalDuringTheBrowserStepWins()
{
    serveOAuth();
    m_store->items.insert(key, QStringLiteral("old"));
    MCPBrowserSignIn signIn(services([this](const QUrl& url) {
        m_storage->removeCredentials(key);
        return follow(url);
    }));
    QCOMPARE(signInFailure(signIn), QStringLiteral("Vimsel could not save the OAuth credentials securely."));
    QCOMPARE(m_peer->requestsTo("POST", "/token").size(), 1);
    QVERIFY(m_store->items.isEmpty());
}

void TestMCPSignIn::aRefusingBrowser()
{
    serveOAuth();
    QUrl redirect;
    MCPBrowserSignIn signIn(services([&](const QUrl& url) {
        redirect = QUrl(QUrlQuery(url).queryItemValue("redirect_uri", QUrl::FullyDecoded));
        return false;
    }));
    QCOMPARE(signInFailure(signIn), QStringLiteral("Could not open the system browser for sign-in."));
    QVERIFY(redirect.port() > 0);
    QTRY_VERIFY_WITH_TIMEOUT(!listed(quint16(redirect.port())), 20000);
}

void TestMCPSignIn::badServerAddressesFailAtOnce_data()
{
    QTest::addColumn<QString>("address");
    QTest::newRow("http") << "http://127.0.0.1:1/mcp";
    QTest::newRow("user name") << "https://me@127.0.0.1:1/mcp";
    QTest::newRow("fragment") << "https://127.0.0.1:1/mcp#x";
}

void TestMCPSignIn::badServerAddressesFailAtOnce()
{
    QFETCH(QString, address);
    MCPBrowserSignIn signIn(services([this](const QUrl& url) { return follow(url); }));
    QCOMPARE(signInFailure(signIn, std::nullopt, std::nullopt, QUrl(address)),
             QStringLiteral("MCP server URLs must use HTTPS."));
    QVERIFY(m_peer->requests().isEmpty());
}

void TestMCPSignIn::theLimitClosesTheListenerAndASilentConnection()
{
    serveOAuth();
    QTcpSocket silent;
    quint16 port = 0;
    MCPBrowserSignIn::Services s = services([&](const QUrl& url) {
        port = quint16(QUrl(QUrlQuery(url).queryItemValue("redirect_uri", QUrl::FullyDecoded)).port());
        silent.connectToHost(QHostAddress::LocalHost, port);
        return true;
    });
    // Room for discovery on a busy machine; the limit then ends the wait.
    s.timeLimitSeconds = 8;
    MCPBrowserSignIn signIn(s);
    QCOMPARE(signInFailure(signIn), QStringLiteral("Sign-in timed out."));
    QVERIFY2(port > 0, "the browser was opened before the limit");
    QTRY_VERIFY_WITH_TIMEOUT(!listed(port), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(silent.state(), QAbstractSocket::UnconnectedState, 10000);
    QVERIFY(m_store->items.isEmpty());
}

void TestMCPSignIn::aStopEndsAsCancelled()
{
    serveOAuth();
    std::stop_source stop;
    quint16 port = 0;
    MCPBrowserSignIn signIn(services([&](const QUrl& url) {
        port = quint16(QUrl(QUrlQuery(url).queryItemValue("redirect_uri", QUrl::FullyDecoded)).port());
        QTimer::singleShot(50, [&stop] { stop.request_stop(); });
        return true;
    }));
    QCOMPARE(failureText([&] { test::awaitTask(signIn.signIn(server(), key, std::nullopt, std::nullopt,
                                                              stop.get_token())); }),
             QStringLiteral("Sign-in was cancelled."));
    QTRY_VERIFY_WITH_TIMEOUT(!listed(port), 20000);
}

void TestMCPSignIn::aTokenEndpointWithoutAnAnswer_data()
{
    QTest::addColumn<QString>("endpoint");
    QTest::addColumn<bool>("trusted");
    QTest::addColumn<QString>("failure");
    QTest::newRow("silent") << "<base>/token" << true
                            << "The authorization server did not answer the token request in time.";
    QTest::newRow("refused") << "https://127.0.0.1:1/token" << true
                             << "The authorization server's token endpoint could not be reached.";
    QTest::newRow("an untrusted certificate")
        << "<base>/token" << false << "The authorization server's token endpoint could not be reached securely.";
}

// The code exchange finds no answer at the token endpoint: the sign-in
// fails with a sentence that names the authorization server and what went
// wrong, as the Connectors page shows it after "Couldn't connect <name>: ".
void TestMCPSignIn::aTokenEndpointWithoutAnAnswer()
{
    QFETCH(QString, endpoint);
    QFETCH(bool, trusted);
    QFETCH(QString, failure);
    serveOAuth(true, QString(endpoint).replace("<base>", base()));
    // Answered far past the exchange's deadline, on the test's clock.
    m_peer->on("POST", QStringLiteral("/token"),
               Reply::json(200, QJsonObject{{"access_token", "late"}}).withDelay(600000));
    test::FakeClock clock;
    MCPAuthTokenManager::Services tokenServices;
    tokenServices.storage = m_storage.get();
    // Without the test's CA only the system's roots are trusted.
    tokenServices.ssl = trusted ? test::HttpsPeer::clientConfiguration() : QSslConfiguration::defaultConfiguration();
    tokenServices.clock = &clock;
    MCPAuthTokenManager tokens(tokenServices);
    MCPBrowserSignIn::Services s = services([this](const QUrl& url) { return follow(url); });
    s.tokens = &tokens;
    MCPBrowserSignIn signIn(s);
    std::optional<QString> text;
    auto run = [](MCPBrowserSignIn& running, QUrl at, std::optional<QString>& out) -> QCoro::Task<> {
        try {
            co_await running.signIn(at, key, std::nullopt, std::nullopt);
            out = QString();
        } catch (const MCPAuth::Failure& error) {
            out = error.description();
        }
    };
    QCoro::Task<> started = run(signIn, server(), text);
    QTRY_VERIFY_WITH_TIMEOUT(text || !m_peer->requestsTo("POST", "/token").isEmpty(), 20000);
    clock.advance(MCPAuthTokenManager::exchangeSeconds + 1);
    QTRY_VERIFY_WITH_TIMEOUT(text.has_value(), 20000);
    QCOMPARE(*text, failure);
    QVERIFY(!m_storage->storedAccessToken(key));
}

void TestMCPSignIn::realPeers_data()
{
    QTest::addColumn<QString>("clientID");
    QTest::addColumn<QString>("secret");
    QTest::newRow("registered on the spot") << "" << "";
    QTest::newRow("by hand on 49153, with its secret") << "hand-secret" << "hand-secret-value";
    QTest::newRow("by hand on 49153, public") << "hand-public" << "";
}

void TestMCPSignIn::realPeers()
{
    QFETCH(QString, clientID);
    QFETCH(QString, secret);
    test::OAuthPeers* peers = startedPeers();
    if (!peers)
        VIMSEL_MISSING_PREREQUISITE(m_realPeers->error().toUtf8());
    const std::optional<QString> id = clientID.isEmpty() ? std::nullopt : std::optional(clientID);
    const std::optional<QString> givenSecret = secret.isEmpty() ? std::nullopt : std::optional(secret);
    MCPBrowserSignIn signIn(services([peers](const QUrl& url) { return peers->follow(url); }));
    test::awaitTask(signIn.signIn(peers->mcp(), key, id, givenSecret));

    const QJsonObject asked = peers->authorizationRequests().constLast();
    QVERIFY2(!asked.contains("scope"), "no scope is asked for");
    QCOMPARE(asked.value("resource").toString(), peers->mcp().toString());
    QCOMPARE(asked.value("code_challenge_method").toString(), QStringLiteral("S256"));
    if (id) {
        QCOMPARE(asked.value("client_id").toString(), *id);
        QCOMPARE(asked.value("redirect_uri").toString(), QStringLiteral("http://127.0.0.1:49153/callback"));
    }
    const std::optional<QString> token = m_storage->storedAccessToken(key);
    QVERIFY(token && !token->isEmpty());
    const std::optional<OAuthRecord> record = m_storage->loadRecord(key);
    QVERIFY(record);
    QCOMPARE(record->resource, peers->mcp().toString());
    QCOMPARE(record->tokenEndpoint, peers->issuer() + QStringLiteral("/token"));
    QCOMPARE(record->clientSecret, givenSecret);
    QVERIFY(record->expiresAt);
    if (id)
        QCOMPARE(record->clientID, *id);

    ConnectorTools::Services toolServices;
    toolServices.ssl = test::HttpsPeer::clientConfiguration();
    ConnectorTools tools(toolServices);
    const QList<ConnectorTools::Tool> listed = test::awaitTask(tools.listTools(peers->mcp(), token));
    QVERIFY(listed.contains(ConnectorTools::Tool{QStringLiteral("get-notes"), true}));
    QVERIFY(listed.contains(ConnectorTools::Tool{QStringLiteral("send-note"), false}));
}

void TestMCPSignIn::aRemovalDuringTheBrowserStepAtRealPeers()
{
    test::OAuthPeers* peers = startedPeers();
    if (!peers)
        VIMSEL_MISSING_PREREQUISITE(m_realPeers->error().toUtf8());
    m_store->items.insert(key, QStringLiteral("old"));
    MCPBrowserSignIn signIn(services([this, peers](const QUrl& url) {
        m_storage->removeCredentials(key);
        return peers->follow(url);
    }));
    QCOMPARE(signInFailure(signIn, std::nullopt, std::nullopt, peers->mcp()),
             QStringLiteral("Vimsel could not save the OAuth credentials securely."));
    QVERIFY(m_store->items.isEmpty());
}

QTEST_GUILESS_MAIN(TestMCPSignIn)
#include "tst_mcpsignin.moc"
