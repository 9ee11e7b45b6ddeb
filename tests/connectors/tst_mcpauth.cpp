// MCP OAuth credentials: the record's coding, the guarded save that a
// removal wins over, token requests (form bodies, answers, refusals) and
// the token hand-out that refreshes once for all its callers.

#include "AwaitTask.h"
#include "HttpsPeer.h"
#include "MCPAuthFailureText.h"
#include "MemoryKeychainStore.h"
#include "connectors/MCPAuthTokenManager.h"
#include "connectors/api/MCPAuth.h"
#include "store/MCPAuthStorage.h"

#include <QElapsedTimer>
#include <QJsonObject>
#include <QTest>
#include <QUrlQuery>

using namespace vimsel;
using test::failureText;
using Reply = test::AccountPeer::Reply;
using Parameters = QList<QPair<QString, QString>>;

namespace {

using MemoryStore = test::MemoryKeychainStore;

// The keychain item that holds the access token; its OAuth record lies beside it under the same
// name with ".oauth" added. It is built from a connector's id, which the test of failed refreshes
// confirms through keychainKey.
const QString key = QStringLiteral("connector.0A1B2C3D-0000-4000-8000-000000000001");

} // namespace

// init gives each test its own peer, store and storage, so neither items nor generations carry
// over from one test to the next.
class TestMCPAuth : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void records_data();
    void records();
    void aSaveForAnOldGenerationWritesNothing();
    void aFailedSecondWriteRestoresBoth_data();
    void aFailedSecondWriteRestoresBoth();
    void formBodies_data();
    void formBodies();
    void tokenAnswers_data();
    void tokenAnswers();
    void rejections_data();
    void rejections();
    void handOut_data();
    void handOut();
    void twoCallersShareOneRefresh();
    void aStoppedCallerEndsOnlyItsOwnWait();
    void aRemovalDuringARefreshWins();
    void aRedirectElsewhereCarriesNoBody();
    void aFailedRefreshIsBoundedAndKeepsItsText_data();
    void aFailedRefreshIsBoundedAndKeepsItsText();

private:
    std::unique_ptr<test::HttpsPeer> m_peer;
    // The tests read and change its items directly to see what was really written. It is declared
    // before m_storage, which works on it, and so is destroyed after it.
    std::unique_ptr<MemoryStore> m_store;
    std::unique_ptr<MCPAuthStorage> m_storage;
    // The time the manager sees. It stands still during a test, so "120 s left" is exact however
    // slowly the test runs.
    QDateTime m_now;

    // Borrows the storage and this object's clock, so the manager must be gone before the fixture
    // is replaced. The tests keep it in a local variable, which sees to that.
    std::unique_ptr<MCPAuthTokenManager> manager()
    {
        MCPAuthTokenManager::Services services;
        services.storage = m_storage.get();
        services.ssl = test::HttpsPeer::clientConfiguration();
        // Captures the object and not the time, so each call reads m_now afresh.
        services.now = [this] { return m_now; };
        return std::make_unique<MCPAuthTokenManager>(services);
    }
    // A stored token expiring `seconds` from now, refreshable at the peer.
    void storeSignIn(std::optional<qint64> seconds, std::optional<QString> refresh = QStringLiteral("r1"))
    {
        // Filled by position, so a change in the order of the fields of OAuthRecord has to be
        // followed here. The token endpoint points at the peer, which is how a refresh reaches the
        // answers set up in a test.
        OAuthRecord record{refresh, std::nullopt, m_peer->baseUrl() + QStringLiteral("/token"), "client", std::nullopt,
                           "https://mcp.example.com/"};
        // Without a number the record has no expiry at all, which is different from one that has
        // passed.
        if (seconds)
            record.expiresAt = m_now.addSecs(*seconds);
        // Put straight into the map and not through storeTokens, so the setup does not rest on the
        // code under test. Both items are needed: the token to hand out and the record to refresh
        // it with.
        m_store->items.insert(key, QStringLiteral("old-token"));
        m_store->items.insert(key + QStringLiteral(".oauth"), MCPAuthStorage::encodeRecord(record));
    }
};

void TestMCPAuth::init()
{
    m_peer = std::make_unique<test::HttpsPeer>();
    m_store = std::make_unique<MemoryStore>();
    m_storage = std::make_unique<MCPAuthStorage>(*m_store);
    m_now = QDateTime(QDate(2026, 1, 31), QTime(9, 0), Qt::UTC);
}

void TestMCPAuth::records_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<QString>("expiry");
    QTest::addColumn<QString>("refresh");
    QTest::newRow("required keys only")
        << R"({"client_id":"c","resource":"https://r/","token_endpoint":"https://a/t"})" << true << "" << "";
    // "\/" is a valid JSON escape for a slash, and the unknown key "x" must not make the record
    // unreadable.
    QTest::newRow("escaped slashes and an expiry")
        << R"({"client_id":"c","expires_at":"2026-01-31T09:05:00Z","refresh_token":"r","resource":"https:\/\/r\/","token_endpoint":"https:\/\/a\/t","x":1})"
        << true << "2026-01-31T09:05:00Z" << "r";
    // An expiry in another form makes the whole record unreadable; it is not read as a record
    // without an expiry, whose token would then be handed out for ever.
    QTest::newRow("fractional seconds")
        << R"({"client_id":"c","expires_at":"2026-01-31T09:05:00.5Z","resource":"r","token_endpoint":"t"})" << false
        << "" << "";
    QTest::newRow("no client") << R"({"resource":"r","token_endpoint":"t"})" << false << "" << "";
    // A wrong type in an optional field is refused as well, not treated as if the field were
    // missing.
    QTest::newRow("refresh token a number")
        << R"({"client_id":"c","refresh_token":3,"resource":"r","token_endpoint":"t"})" << false << "" << "";
    QTest::newRow("not JSON") << "{" << false << "" << "";
}

void TestMCPAuth::records()
{
    QFETCH(QString, text);
    QFETCH(bool, readable);
    QFETCH(QString, expiry);
    QFETCH(QString, refresh);
    m_store->items.insert(key + QStringLiteral(".oauth"), text);
    const std::optional<OAuthRecord> record = m_storage->loadRecord(key);
    QCOMPARE(record.has_value(), readable);
    // Present, undecodable or not, counts as a record.
    QVERIFY(m_storage->hasRecord(key));
    if (!record)
        return;
    // An expiry prints with the final "Z" only if it was decoded as UTC, so this also checks the
    // time zone.
    QCOMPARE(record->expiresAt ? record->expiresAt->toString(Qt::ISODate) : QString(), expiry);
    QCOMPARE(record->refreshToken.value_or(QString()), refresh);
    QVERIFY(!record->clientSecret);
    // Encoding and decoding again must lose none of the known fields, whether set or absent.
    QCOMPARE(MCPAuthStorage::decodeRecord(MCPAuthStorage::encodeRecord(*record)), record);
}

void TestMCPAuth::aSaveForAnOldGenerationWritesNothing()
{
    // A key that was never stored counts from 0, so two bumps give 2.
    m_storage->bumpGeneration(QStringLiteral("never-seen"));
    m_storage->bumpGeneration(QStringLiteral("never-seen"));
    QCOMPARE(m_storage->generation(QStringLiteral("never-seen")), quint64(2));
    const quint64 before = m_storage->generation(key);
    // Nothing is stored yet, but the removal still moves the generation on by one. A save that
    // started earlier holds the old number and is refused; the save with before + 1 shows that it
    // was exactly one step.
    m_storage->removeCredentials(key);
    QVERIFY(!m_storage->storeTokens(QStringLiteral("t"), OAuthRecord{}, key, before));
    QVERIFY(m_store->items.isEmpty());
    QVERIFY(m_storage->storeTokens(QStringLiteral("t"), OAuthRecord{}, key, before + 1));
    QCOMPARE(m_store->items.value(key), QStringLiteral("t"));
}

void TestMCPAuth::aFailedSecondWriteRestoresBoth_data()
{
    QTest::addColumn<bool>("hadItems");
    QTest::newRow("old values") << true;
    QTest::newRow("no items before") << false;
}

void TestMCPAuth::aFailedSecondWriteRestoresBoth()
{
    QFETCH(bool, hadItems);
    if (hadItems)
        storeSignIn(60);
    // A copy of the items, which later writes to the store do not change.
    const auto before = m_store->items;
    // storeTokens writes two items. The first write succeeds and the second fails, so the first
    // has to be undone: back to the old value, or removed if there was none.
    m_store->failingWrite = 2;
    // Generation 0 is the current one, because the storage is new and nothing has bumped it. The
    // save therefore gets as far as the writes and fails there.
    QVERIFY(!m_storage->storeTokens(QStringLiteral("new"), OAuthRecord{}, key, 0));
    QCOMPARE(m_store->items, before);
}

void TestMCPAuth::formBodies_data()
{
    QTest::addColumn<Parameters>("parameters");
    QTest::addColumn<QByteArray>("body");
    // The values as urllib.parse.quote(v, safe="-._~") gives them.
    QTest::newRow("sorted, space and ampersand")
        << Parameters{{"b", "a b"}, {"a", "x&y=z"}} << QByteArray("a=x%26y%3Dz&b=a%20b");
    // Each byte of the UTF-8 form is escaped on its own: é becomes C3 A9 and the emoji four bytes.
    // The pairs come out sorted by name, so "e" moves ahead of "n".
    QTest::newRow("non-ASCII") << Parameters{{"n", QStringLiteral("h\u00e9llo")}, {"e", QStringLiteral("\U0001F4A1")}}
                               << QByteArray("e=%F0%9F%92%A1&n=h%C3%A9llo");
    // A bare "+" in a form body is read as a space, so a real one has to be sent as %2B.
    QTest::newRow("unreserved and reserved") << Parameters{{"k", "~-._"}, {"r", "a+b/c?"}}
                                             << QByteArray("k=~-._&r=a%2Bb%2Fc%3F");
}

void TestMCPAuth::formBodies()
{
    // QFETCH is a macro, and the comma inside the pair type would split its arguments, so the
    // alias is needed here.
    QFETCH(Parameters, parameters);
    QFETCH(QByteArray, body);
    QCOMPARE(MCPAuthTokenManager::formBody(parameters), body);
}

// An expiresIn of -1 stands for an answer without a usable lifetime.
void TestMCPAuth::tokenAnswers_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<double>("expiresIn");
    QTest::addColumn<QString>("refresh");
    QTest::newRow("number") << QByteArray(R"({"access_token":"a","expires_in":3600,"refresh_token":"r"})") << true
                            << 3600.0 << "r";
    QTest::newRow("digits as text") << QByteArray(R"({"access_token":"a","expires_in":"60"})") << true << 60.0 << "";
    // A lifetime that is not plain digits is dropped while the answer stays valid: the token
    // itself can still be used.
    QTest::newRow("leading space") << QByteArray(R"({"access_token":"a","expires_in":" 60"})") << true << -1.0 << "";
    QTest::newRow("unit letter") << QByteArray(R"({"access_token":"a","expires_in":"60s"})") << true << -1.0 << "";
    QTest::newRow("empty access token") << QByteArray(R"({"access_token":""})") << false << -1.0 << "";
    QTest::newRow("array") << QByteArray(R"([{"access_token":"a"}])") << false << -1.0 << "";
}

void TestMCPAuth::tokenAnswers()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, valid);
    QFETCH(double, expiresIn);
    QFETCH(QString, refresh);
    MCPAuthTokenManager::TokenResponse response;
    // The parser reports a bad answer by throwing, and an empty text here means that it did not.
    // The response is filled through the reference capture and is read only in that case.
    const QString failure = failureText([&] { response = MCPAuthTokenManager::parseTokenResponse(body); });
    QCOMPARE(failure.isEmpty(), valid);
    if (!valid) {
        QCOMPARE(failure, QStringLiteral("The authorization server returned an invalid token response."));
        return;
    }
    QCOMPARE(response.expiresIn.value_or(-1), expiresIn);
    QCOMPARE(response.refreshToken.value_or(QString()), refresh);
}

void TestMCPAuth::rejections_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("message");
    QTest::newRow("with description") << "/described" << "Refresh token reuse detected.";
    QTest::newRow("without") << "/bare" << "The authorization server rejected the token request (HTTP 400).";
    // The redirect leads to plain HTTP, so it is not followed and its own status 307 is reported
    // like any other refusal.
    QTest::newRow("redirect to http") << "/moved" << "The authorization server rejected the token request (HTTP 307).";
}

void TestMCPAuth::rejections()
{
    QFETCH(QString, path);
    QFETCH(QString, message);
    // All three answers are set up for every row; the path in the row picks one.
    m_peer->on("POST", "/described",
               Reply::json(400, QJsonObject{{"error", "invalid_grant"},
                                            {"error_description", "Refresh token reuse detected."}}));
    m_peer->on("POST", "/bare", Reply::json(400, QJsonObject{{"error", "invalid_grant"}}));
    m_peer->on("POST", "/moved", Reply::raw(307, {}).withHeader("Location", "http://127.0.0.1:1/token"));
    const auto tokens = manager();
    const QString failure = failureText([&] {
        test::awaitTask(tokens->requestToken(QUrl(m_peer->baseUrl() + path), {{"grant_type", "refresh_token"}}));
    });
    QCOMPARE(failure, message);
    QCOMPARE(m_peer->requests().first().header("Content-Type").value_or(""),
             QByteArray("application/x-www-form-urlencoded"));
    // An endpoint without HTTPS is refused with a message of its own, not with the one for a
    // rejected request.
    QCOMPARE(failureText([&] { test::awaitTask(tokens->requestToken(QUrl("http://127.0.0.1/token"), {})); }),
             QStringLiteral("OAuth token endpoints must use HTTPS."));
}

void TestMCPAuth::handOut_data()
{
    QTest::addColumn<QVariant>("expiresIn");
    QTest::addColumn<QString>("refresh");
    QTest::addColumn<QString>("token");
    QTest::addColumn<int>("requests");
    QTest::newRow("no expiry: the stored token for ever") << QVariant() << "r1" << "old-token" << 0;
    QTest::newRow("121 s left") << QVariant(121) << "r1" << "old-token" << 0;
    // 120 seconds is the limit: with that much or less left the token is refreshed first, with 121
    // it is handed out as it is.
    QTest::newRow("120 s left: refreshed") << QVariant(120) << "r1" << "new-token" << 1;
    QTest::newRow("expired: refreshed") << QVariant(-10) << "r1" << "new-token" << 1;
    // Ten seconds are below the limit and there is nothing to refresh with, so the caller gets no
    // token and no request is sent.
    QTest::newRow("empty refresh token") << QVariant(10) << "" << "" << 0;
}

void TestMCPAuth::handOut()
{
    QFETCH(QVariant, expiresIn);
    QFETCH(QString, refresh);
    QFETCH(QString, token);
    QFETCH(int, requests);
    // A lifetime of 1e300 seconds fits no date, so adding it to the time as it stands would
    // overflow. The answer also leaves out a refresh token.
    m_peer->on("POST", "/token", Reply::json(200, QJsonObject{{"access_token", "new-token"}, {"expires_in", 1e300}}));
    // An invalid QVariant marks the row without an expiry, since every number, negative ones
    // included, already has a meaning.
    storeSignIn(expiresIn.isValid() ? std::optional<qint64>(expiresIn.toLongLong()) : std::nullopt, refresh);
    const auto tokens = manager();
    QCOMPARE(test::awaitTask(tokens->accessToken(key)).value_or(QString()), token);
    QCOMPARE(m_peer->requests().size(), requests);
    if (requests == 0)
        return;
    // The form is parsed back, so the check does not depend on the order of its fields.
    const QUrlQuery form(QString::fromUtf8(m_peer->requests().first().body));
    QCOMPARE(form.queryItemValue("grant_type"), QStringLiteral("refresh_token"));
    QCOMPARE(form.queryItemValue("refresh_token"), QStringLiteral("r1"));
    QCOMPARE(form.queryItemValue("client_id"), QStringLiteral("client"));
    const std::optional<OAuthRecord> record = m_storage->loadRecord(key);
    QVERIFY(record);
    // No new refresh token: the old one stays; a huge lifetime is clamped.
    QCOMPARE(record->refreshToken, std::optional<QString>(QStringLiteral("r1")));
    // The clock stands in 2026, so a year before 2040 shows that the lifetime was cut to a
    // sensible length and not dropped.
    QVERIFY(record->expiresAt && record->expiresAt->date().year() < 2040);
    QCOMPARE(m_storage->storedAccessToken(key), std::optional<QString>(QStringLiteral("new-token")));
}

void TestMCPAuth::aFailedRefreshIsBoundedAndKeepsItsText_data()
{
    QTest::addColumn<bool>("silent");
    QTest::addColumn<QString>("text");
    // It takes the connection and never answers.
    QTest::newRow("silent") << true << "The authorization server did not answer the token request in time.";
    QTest::newRow("refused") << false << "The refresh token has expired.";
}

void TestMCPAuth::aFailedRefreshIsBoundedAndKeepsItsText()
{
    QFETCH(bool, silent);
    QFETCH(QString, text);
    // The answer is held back for 600,000 ms, ten minutes, far longer than the wait being tested.
    if (silent)
        m_peer->on("POST", "/token", Reply::json(200, QJsonObject{{"access_token", "late"}}).withDelay(600000));
    else
        m_peer->on("POST", "/token",
                   Reply::json(400, QJsonObject{{"error", "invalid_grant"}, {"error_description", text}}));
    storeSignIn(-10);
    const auto tokens = manager();
    Connector connector;
    // The id matches the one in key, so the sign-in stored above belongs to this connector.
    connector.id = QUuid(QStringLiteral("0A1B2C3D-0000-4000-8000-000000000001"));
    connector.url = QStringLiteral("https://mcp.example.com/");
    QCOMPARE(connector.keychainKey(), key);
    // Measures real time, because the manager's clock in m_now does not move.
    QElapsedTimer took;
    took.start();
    const MCPAuthTokenManager::Tokens answer = test::awaitTask(tokens->tokens({connector}));
    // The refresh's own bound, well before the exchange's.
    QVERIFY(took.elapsed() < qint64(MCPAuthTokenManager::exchangeSeconds * 1000));
    QVERIFY(answer.tokens.isEmpty());
    // A connector whose refresh failed is missing from the tokens and listed here by its id, with
    // the reason. The manager also keeps that text under the keychain key for later questions.
    QCOMPARE(answer.refreshFailed.value(connector.id), text);
    QCOMPARE(tokens->refreshFailure(key), std::optional<QString>(text));
}

void TestMCPAuth::twoCallersShareOneRefresh()
{
    // The 200 ms keep the first refresh under way while the second caller arrives.
    m_peer->on("POST", "/token",
               Reply::json(200, QJsonObject{{"access_token", "new-token"}, {"refresh_token", "r2"}, {"expires_in", 3600}})
                   .withDelay(200));
    storeSignIn(30);
    const auto tokens = manager();
    // The manager is passed as a parameter because a coroutine copies its parameters into its own
    // frame, while captures stay in the lambda object and are lost with it.
    auto both = [](MCPAuthTokenManager* manager) -> QCoro::Task<QStringList> {
        // A QCoro task starts running when it is called, so both callers are waiting before either
        // is awaited. Awaiting the first at once would let the second find the new token already
        // stored.
        auto first = manager->accessToken(key);
        auto second = manager->accessToken(key);
        const auto one = co_await std::move(first);
        const auto two = co_await std::move(second);
        co_return QStringList{one.value_or("none"), two.value_or("none")};
    };
    QCOMPARE(test::awaitTask(both(tokens.get())), (QStringList{"new-token", "new-token"}));
    QCOMPARE(m_peer->requests().size(), 1);
    // The server sent a new refresh token, so "r2" has to replace "r1"; a server may refuse the
    // old one from now on.
    QCOMPARE(m_storage->loadRecord(key)->refreshToken, std::optional<QString>(QStringLiteral("r2")));
    QCOMPARE(m_storage->loadRecord(key)->expiresAt, std::optional(m_now.addSecs(3600)));
}

void TestMCPAuth::aStoppedCallerEndsOnlyItsOwnWait()
{
    m_peer->on("POST", "/token", Reply::json(200, QJsonObject{{"access_token", "new-token"}}).withDelay(500));
    storeSignIn(30);
    const auto tokens = manager();
    // Only the first caller gets the stop token. Its stop ends with no token, while the shared
    // refresh goes on for the second caller, and the peer sees a single request.
    std::stop_source stop;
    auto stopped = tokens->accessToken(key, stop.get_token());
    auto waiting = tokens->accessToken(key);
    stop.request_stop();
    QCOMPARE(test::awaitTask(std::move(stopped)), std::nullopt);
    QCOMPARE(test::awaitTask(std::move(waiting)), std::optional<QString>(QStringLiteral("new-token")));
    QCOMPARE(m_peer->requests().size(), 1);
}

void TestMCPAuth::aRemovalDuringARefreshWins()
{
    storeSignIn(30);
    // Runs while the refresh waits for its answer. The removal moves the generation on, so the
    // good answer that follows arrives for an old one: it must neither bring the items back nor
    // reach the caller.
    m_peer->setHandler([this](const test::AccountPeer::Request&) -> std::optional<Reply> {
        m_storage->removeCredentials(key);
        return Reply::json(200, QJsonObject{{"access_token", "new-token"}});
    });
    const auto tokens = manager();
    QCOMPARE(test::awaitTask(tokens->accessToken(key)), std::nullopt);
    QVERIFY(m_store->items.isEmpty());
}

void TestMCPAuth::aRedirectElsewhereCarriesNoBody()
{
    // Differs from the first peer in host name and port. A 307 asks the client to repeat the POST
    // with its body, which would hand the refresh token to another server, so this peer must see
    // no request at all.
    test::HttpsPeer other;
    m_peer->on("POST", "/token",
               Reply::raw(307, {}).withHeader("Location", (other.baseUrl().replace("127.0.0.1", "localhost") + "/token").toUtf8()));
    other.on("POST", "/token", Reply::json(200, QJsonObject{{"access_token", "stolen"}}));
    storeSignIn(30);
    const auto tokens = manager();
    QCOMPARE(test::awaitTask(tokens->accessToken(key)), std::nullopt);
    QCOMPARE(other.requests().size(), 0);
    // The failed refresh leaves the stored token in place, even though the caller was given none.
    QCOMPARE(m_storage->storedAccessToken(key), std::optional<QString>(QStringLiteral("old-token")));
}

// Sets up a QCoreApplication, whose event loop the network requests need, without requiring a
// display.
QTEST_GUILESS_MAIN(TestMCPAuth)
#include "tst_mcpauth.moc"
