// The browser sign-in against a real authorization server and an MCP
// server of the reference SDK: the browser (curl) logs in and consents,
// comes back to the loopback listener, and the saved bearer lists the
// server's tools.

#include "AwaitTask.h"
#include "HttpsPeer.h"
#include "MemoryKeychainStore.h"
#include "OAuthPeers.h"
#include "Prerequisite.h"
#include "connectors/ConnectorTools.h"
#include "connectors/MCPAuthTokenManager.h"
#include "connectors/MCPBrowserSignIn.h"

#include <QJsonObject>
#include <QTest>

using namespace vimsel;
using Tool = ConnectorTools::Tool;

namespace {

// Both slots file their credentials under this one key; they stay apart because init() gives each
// run an empty store.
const QString key = QStringLiteral("connector.0A1B2C3D-0000-4000-8000-000000000003");

} // namespace

// The peers start once in initTestCase() and serve every row, while the store, storage and token
// manager are rebuilt before each one. Credentials therefore never carry over between rows, but
// whatever the peers have recorded can.
class TestMCPSignInPeers : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void signIn_data();
    void signIn();
    void aRemovalDuringTheBrowserStepKeepsNothing();

private:
    // Declaration order matters: members are destroyed in reverse, so the token manager goes
    // before the storage it points to, and the storage before the store it was built on.
    std::unique_ptr<test::OAuthPeers> m_peers;
    std::unique_ptr<test::MemoryKeychainStore> m_store;
    std::unique_ptr<MCPAuthStorage> m_storage;
    std::unique_ptr<MCPAuthTokenManager> m_tokens;

    // Lends raw pointers to the fixture's storage and token manager, so a sign-in built from the
    // result must end before the next init() replaces them. Only the browser step differs between
    // callers.
    MCPBrowserSignIn::Services services(std::function<bool(const QUrl&)> open)
    {
        MCPBrowserSignIn::Services s;
        s.storage = m_storage.get();
        s.tokens = m_tokens.get();
        s.ssl = test::HttpsPeer::clientConfiguration();
        s.openBrowser = std::move(open);
        return s;
    }
};

void TestMCPSignInPeers::initTestCase()
{
    m_peers = std::make_unique<test::OAuthPeers>();
    if (!m_peers->start())
        VIMSEL_MISSING_PREREQUISITE(m_peers->error().toUtf8());
}

void TestMCPSignInPeers::init()
{
    m_store = std::make_unique<test::MemoryKeychainStore>();
    m_storage = std::make_unique<MCPAuthStorage>(*m_store);
    MCPAuthTokenManager::Services tokens;
    tokens.storage = m_storage.get();
    tokens.ssl = test::HttpsPeer::clientConfiguration();
    m_tokens = std::make_unique<MCPAuthTokenManager>(tokens);
}

void TestMCPSignInPeers::signIn_data()
{
    QTest::addColumn<QString>("clientID");
    QTest::addColumn<QString>("secret");
    // An empty cell means "not given": signIn() turns it into nullopt, so this row passes neither
    // id nor secret and the last row passes an id alone.
    QTest::newRow("registered on the spot") << "" << "";
    QTest::newRow("by hand on 49153, with its secret") << "hand-secret" << "hand-secret-value";
    QTest::newRow("by hand on 49153, public") << "hand-public" << "";
}

void TestMCPSignInPeers::signIn()
{
    QFETCH(QString, clientID);
    QFETCH(QString, secret);
    const std::optional<QString> id = clientID.isEmpty() ? std::nullopt : std::optional(clientID);
    const std::optional<QString> givenSecret = secret.isEmpty() ? std::nullopt : std::optional(secret);
    MCPBrowserSignIn signIn(services([this](const QUrl& url) { return m_peers->follow(url); }));
    test::awaitTask(signIn.signIn(m_peers->mcp(), key, id, givenSecret));

    // The peers outlive the rows, so the last request is the one this row made.
    const QJsonObject asked = m_peers->authorizationRequests().last();
    QVERIFY2(!asked.contains("scope"), "no scope is asked for");
    QCOMPARE(asked.value("resource").toString(), m_peers->mcp().toString());
    QCOMPARE(asked.value("code_challenge_method").toString(), QStringLiteral("S256"));
    // Without a given id the client id can't be known beforehand, so only the rows entered by hand
    // pin it and the fixed callback port.
    if (id) {
        QCOMPARE(asked.value("client_id").toString(), *id);
        QCOMPARE(asked.value("redirect_uri").toString(), QStringLiteral("http://127.0.0.1:49153/callback"));
    }

    const std::optional<QString> token = m_storage->storedAccessToken(key);
    QVERIFY(token && !token->isEmpty());
    const std::optional<OAuthRecord> record = m_storage->loadRecord(key);
    QVERIFY(record);
    QCOMPARE(record->resource, m_peers->mcp().toString());
    QCOMPARE(record->tokenEndpoint, m_peers->issuer() + QStringLiteral("/token"));
    // Compares optionals: for "hand-public" the saved secret must be nullopt, and an empty string
    // would fail.
    QCOMPARE(record->clientSecret, givenSecret);
    QVERIFY(record->expiresAt);
    if (id)
        QCOMPARE(record->clientID, *id);

    ConnectorTools::Services toolServices;
    toolServices.ssl = test::HttpsPeer::clientConfiguration();
    ConnectorTools tools(toolServices);
    // The token is the one read back from storage, so this shows that what was saved really works.
    const QList<Tool> listed = test::awaitTask(tools.listTools(m_peers->mcp(), token));
    QVERIFY(listed.contains(Tool{QStringLiteral("get-notes"), true}));
    QVERIFY(listed.contains(Tool{QStringLiteral("send-note"), false}));
}

void TestMCPSignInPeers::aRemovalDuringTheBrowserStepKeepsNothing()
{
    // Seeds an older credential, so the final check covers both its removal and the new one not
    // being saved.
    m_store->items.insert(key, QStringLiteral("old"));
    MCPBrowserSignIn signIn(services([this](const QUrl& url) {
        // Removes the credentials while the sign-in is already under way, before the browser has
        // followed the URL.
        m_storage->removeCredentials(key);
        return m_peers->follow(url);
    }));
    try {
        test::awaitTask(signIn.signIn(m_peers->mcp(), key, std::nullopt, std::nullopt));
        QFAIL("saved");
    } catch (const MCPAuth::Failure& failure) {
        QCOMPARE(failure.description(), QStringLiteral("Vimsel could not save the OAuth credentials securely."));
    }
    QVERIFY(m_store->items.isEmpty());
}

QTEST_GUILESS_MAIN(TestMCPSignInPeers)
#include "tst_mcpsigninpeers.moc"
