// OAuth credentials in a real keyring: a refresh lands in the Secret
// Service where another reader finds it, and a locked keyring gives no
// token and saves nothing.

#include "AwaitTask.h"
#include "HttpsPeer.h"
#include "KeyringDaemon.h"
#include "Prerequisite.h"
#include "connectors/MCPAuthTokenManager.h"
#include "platform/keychain/SecretServiceKeychain.h"
#include "store/Keychain.h"
#include "store/MCPAuthStorage.h"

#include <QJsonObject>
#include <QTest>

using namespace vimsel;
using Reply = test::AccountPeer::Reply;

namespace {

const QString key = QStringLiteral("connector.0A1B2C3D-0000-4000-8000-0000000000AA");

} // namespace

class TestMCPAuthKeyring : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void aRefreshIsReadBackFromTheKeyring();
    void aLockedKeyringGivesNoTokenAndSavesNothing();

private:
    std::unique_ptr<test::KeyringDaemon> m_daemon;
    std::unique_ptr<platform::SecretServiceKeychain> m_keychain;
    test::HttpsPeer m_peer;

    std::unique_ptr<MCPAuthTokenManager> manager()
    {
        MCPAuthTokenManager::Services services;
        services.ssl = test::HttpsPeer::clientConfiguration();
        return std::make_unique<MCPAuthTokenManager>(services);
    }
    QString secret(const QString& name) const
    {
        return QString::fromUtf8(m_daemon->storedSecret(QString::fromLatin1(Keychain::service), name));
    }
};

void TestMCPAuthKeyring::initTestCase()
{
    m_daemon = std::make_unique<test::KeyringDaemon>();
    if (!m_daemon->start())
        VIMSEL_MISSING_PREREQUISITE(qPrintable("no private keyring for this test: " + m_daemon->error()));
    m_keychain = std::make_unique<platform::SecretServiceKeychain>();
    Keychain::install(m_keychain.get());
    OAuthRecord record{QStringLiteral("r1"), QDateTime::currentDateTimeUtc().addSecs(30),
                       m_peer.baseUrl() + QStringLiteral("/token"), QStringLiteral("client"), std::nullopt,
                       QStringLiteral("https://mcp.example.com/")};
    QVERIFY(Keychain::write(QStringLiteral("old-token"), key));
    QVERIFY(Keychain::write(MCPAuthStorage::encodeRecord(record), key + QStringLiteral(".oauth")));
}

void TestMCPAuthKeyring::cleanupTestCase()
{
    Keychain::install(nullptr);
    m_keychain.reset();
    m_daemon.reset();
}

void TestMCPAuthKeyring::aRefreshIsReadBackFromTheKeyring()
{
    m_peer.on("POST", QStringLiteral("/token"),
              Reply::json(200, QJsonObject{{"access_token", "new-token"}, {"refresh_token", "r2"}, {"expires_in", 3600}}));
    QCOMPARE(test::awaitTask(manager()->accessToken(key)), std::optional<QString>(QStringLiteral("new-token")));
    QCOMPARE(secret(key), QStringLiteral("new-token"));
    const auto record = MCPAuthStorage::decodeRecord(secret(key + QStringLiteral(".oauth")));
    QVERIFY(record);
    QCOMPARE(record->refreshToken, std::optional<QString>(QStringLiteral("r2")));
}

// A refresh due while the keyring is locked: its answer cannot be kept, so
// the caller gets no token.
void TestMCPAuthKeyring::aLockedKeyringGivesNoTokenAndSavesNothing()
{
    std::optional<OAuthRecord> record = MCPAuthStorage::shared().loadRecord(key);
    QVERIFY(record);
    record->expiresAt = QDateTime::currentDateTimeUtc().addSecs(30);
    QVERIFY(Keychain::write(MCPAuthStorage::encodeRecord(*record), key + QStringLiteral(".oauth")));
    QVERIFY(m_daemon->lockDefaultCollection());
    Keychain::keyringChanged();
    m_peer.clearRequests();
    m_peer.on("POST", QStringLiteral("/token"), Reply::json(200, QJsonObject{{"access_token", "unkept"}}));
    QCOMPARE(test::awaitTask(manager()->accessToken(key)), std::nullopt);
    QVERIFY(!MCPAuthStorage::shared().storeTokens(QStringLiteral("other"), *record, key,
                                                  MCPAuthStorage::shared().generation(key)));
}

QTEST_GUILESS_MAIN(TestMCPAuthKeyring)
#include "tst_mcpauthkeyring.moc"
