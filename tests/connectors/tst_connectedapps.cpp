// The account's connected apps against a loopback account: loading the
// catalog and the accounts, connecting in the browser and watching for the
// new account, an account switch mid-watch, and what a job gets of them.

#include "CloudFixture.h"
#include "AwaitTask.h"
#include "FakeClock.h"
#include "connectors/AppsConnector.h"
#include "connectors/CloudConnectedApps.h"

#include <QJsonArray>
#include <QTest>
#include <QUrlQuery>

#include <memory>

using namespace vimsel;
using Reply = test::AccountPeer::Reply;

namespace {

QJsonObject account(const QString& id, const QString& status, const QString& slug = QStringLiteral("googlesheets"))
{
    return {{"id", id}, {"slug", slug}, {"name", "Google Sheets"}, {"status", status},
            {"display_name", "ada@example.com"}};
}

ConnectedApps::Account active(const QString& id, const QString& slug)
{
    ConnectedApps::Account out;
    out.id = id;
    out.slug = slug;
    out.name = slug;
    out.status = QStringLiteral("ACTIVE");
    return out;
}

} // namespace

class TestConnectedApps : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void theCatalogIsFetchedWhenDue();
    void signedOutForgetsEverything();
    void connectingWatchesForTheNewAccount();
    void aLinkThatIsNotHttpsIsNeverOpened();
    void anAccountSwitchMidWatchFreesTheApp();
    void theAppsConnectorCarriesNoAccountIDs();
    void guidanceAndToolNames();

private:
    void signIn(const QString& email);
    CloudConnectedApps& apps();

    std::unique_ptr<test::CloudFixture> m_cloud;
    test::FakeClock m_clock;
    QStringList m_bubbles;
    int m_sparkles = 0;
    std::unique_ptr<CloudConnectedApps> m_apps;
    // What the account answers for the signed-in user and their apps.
    QString m_email;
    QJsonArray m_accounts;
};

void TestConnectedApps::init()
{
    m_cloud = std::make_unique<test::CloudFixture>();
    m_bubbles.clear();
    m_sparkles = 0;
    m_cloud->peer.on("GET", QStringLiteral("/v1/apps/catalog"),
                     Reply::json(200, QJsonObject{{"apps", QJsonArray{QJsonObject{{"slug", "googlesheets"},
                                                                                   {"name", "Google Sheets"}}}}}));
    m_accounts = QJsonArray{account("acc_old", "ACTIVE")};
    m_cloud->peer.setHandler([this](const test::AccountPeer::Request& request) -> std::optional<Reply> {
        if (request.path == QLatin1String("/v1/me"))
            return Reply::json(200, QJsonObject{{"email", m_email}});
        if (request.path == QLatin1String("/v1/apps/accounts"))
            return Reply::json(200, QJsonObject{{"accounts", m_accounts}});
        return std::nullopt;
    });
}

void TestConnectedApps::cleanup()
{
    m_apps.reset();
    m_cloud.reset();
}

void TestConnectedApps::signIn(const QString& email)
{
    m_cloud->storeToken();
    m_email = email;
    QVERIFY(test::awaitTask(m_cloud->cloud->refreshAccount()));
    QCOMPARE(m_cloud->cloud->account()->email, email);
}

CloudConnectedApps& TestConnectedApps::apps()
{
    if (!m_apps) {
        CloudConnectedApps::Services services;
        services.cloud = m_cloud->cloud.get();
        services.clock = &m_clock;
        services.openURL = [this](const QUrl& url) { m_cloud->opened.append(url); };
        services.showBubble = [this](const QString& text, bool) { m_bubbles.append(text); };
        services.playSparkle = [this](double) { ++m_sparkles; };
        m_apps = std::make_unique<CloudConnectedApps>(services);
    }
    return *m_apps;
}

void TestConnectedApps::theCatalogIsFetchedWhenDue()
{
    signIn(QStringLiteral("ada@example.com"));
    test::awaitTask(apps().refresh(false));
    QCOMPARE(apps().catalog().size(), 1);
    QCOMPARE(apps().accounts().size(), 1);
    QVERIFY(apps().accountsLoaded());
    QVERIFY(apps().isConnected(QStringLiteral("googlesheets")));
    const auto catalogs = [this] { return m_cloud->peer.requestsTo("GET", QStringLiteral("/v1/apps/catalog")).size(); };
    QCOMPARE(catalogs(), 1);

    m_clock.advance(CloudConnectedApps::catalogSeconds);
    test::awaitTask(apps().refresh(false));
    QCOMPARE(catalogs(), 1);
    m_clock.advance(1);
    test::awaitTask(apps().refresh(false));
    QCOMPARE(catalogs(), 2);
    test::awaitTask(apps().refresh(true));
    QCOMPARE(catalogs(), 3);
    QCOMPARE(m_cloud->peer.requestsTo("GET", QStringLiteral("/v1/apps/accounts")).size(), 4);
}

void TestConnectedApps::signedOutForgetsEverything()
{
    signIn(QStringLiteral("ada@example.com"));
    test::awaitTask(apps().refresh(false));
    QVERIFY(!apps().catalog().isEmpty());
    Keychain::remove(test::CloudFixture::tokenName());
    test::awaitTask(apps().refresh(false));
    QVERIFY(apps().catalog().isEmpty() && apps().accounts().isEmpty() && !apps().accountsLoaded());
    QCOMPARE(m_cloud->peer.requestsTo("GET", QStringLiteral("/v1/apps/catalog")).size(), 1);
}

void TestConnectedApps::connectingWatchesForTheNewAccount()
{
    signIn(QStringLiteral("ada@example.com"));
    test::awaitTask(apps().refresh(false));
    m_cloud->peer.on("POST", QStringLiteral("/v1/apps/connect"),
                     Reply::json(200, QJsonObject{{"url", "https://connect.example.com/s/1"}, {"account_id", "acc_new"}}));
    const ConnectedApps::App sheets = *apps().catalogApp(QStringLiteral("googlesheets"));
    QVERIFY(test::awaitTask(apps().connectApp(sheets, QStringLiteral("Work"), std::nullopt)));
    QCOMPARE(m_cloud->opened, QList<QUrl>{QUrl(QStringLiteral("https://connect.example.com/s/1"))});
    QVERIFY(apps().connecting().contains(QStringLiteral("googlesheets")));
    // A second connect of the same app while the first runs does nothing.
    QVERIFY(!test::awaitTask(apps().connectApp(sheets, std::nullopt, std::nullopt)));

    // Still pending on the first poll; active on the second.
    m_accounts = QJsonArray{account("acc_old", "ACTIVE"), account("acc_new", "INITIATED")};
    const int before = m_cloud->peer.requestsTo("GET", QStringLiteral("/v1/apps/accounts")).size();
    const size_t pending = m_clock.pendingCount();
    m_clock.advance(CloudConnectedApps::pollSeconds);
    QTRY_COMPARE_WITH_TIMEOUT(m_cloud->peer.requestsTo("GET", QStringLiteral("/v1/apps/accounts")).size(), before + 1, 20000);
    // The answer taken, the next poll waits on the clock again.
    QTRY_COMPARE_WITH_TIMEOUT(m_clock.pendingCount(), pending, 20000);
    QVERIFY(m_bubbles.isEmpty());
    m_accounts = QJsonArray{account("acc_old", "ACTIVE"), account("acc_new", "ACTIVE")};
    m_clock.advance(CloudConnectedApps::pollSeconds);
    QTRY_COMPARE_WITH_TIMEOUT(m_bubbles, QStringList{QStringLiteral("\u2068Google Sheets\u2069 is connected (\u2068ada@example.com\u2069).")}, 20000);
    QCOMPARE(m_sparkles, 1);
    QTRY_VERIFY_WITH_TIMEOUT(!apps().connecting().contains(QStringLiteral("googlesheets")), 20000);
    QCOMPARE(apps().activeAccounts().size(), 2);
    const auto connects = m_cloud->peer.requestsTo("POST", QStringLiteral("/v1/apps/connect"));
    QCOMPARE(connects.size(), 1);
    QVERIFY(connects.first().body.contains("\"alias\":\"Work\""));
}

void TestConnectedApps::aLinkThatIsNotHttpsIsNeverOpened()
{
    signIn(QStringLiteral("ada@example.com"));
    test::awaitTask(apps().refresh(false));
    m_cloud->peer.on("POST", QStringLiteral("/v1/apps/connect"),
                     Reply::json(200, QJsonObject{{"url", "http://connect.example.com/s/1"}}));
    const ConnectedApps::App sheets = *apps().catalogApp(QStringLiteral("googlesheets"));
    QVERIFY(!test::awaitTask(apps().connectApp(sheets, std::nullopt, std::nullopt)));
    QVERIFY(m_cloud->opened.isEmpty());
    QVERIFY(apps().connecting().isEmpty());
    QVERIFY(apps().problem() && apps().problem()->contains(QStringLiteral("didn't return a sign-in link")));
}

void TestConnectedApps::anAccountSwitchMidWatchFreesTheApp()
{
    signIn(QStringLiteral("ada@example.com"));
    test::awaitTask(apps().refresh(false));
    m_cloud->peer.on("POST", QStringLiteral("/v1/apps/connect"),
                     Reply::json(200, QJsonObject{{"url", "https://connect.example.com/s/1"}}));
    const ConnectedApps::App sheets = *apps().catalogApp(QStringLiteral("googlesheets"));
    QVERIFY(test::awaitTask(apps().connectApp(sheets, std::nullopt, std::nullopt)));
    const QList<ConnectedApps::Account> before = apps().accounts();

    signIn(QStringLiteral("bob@example.com"));
    m_accounts = QJsonArray{account("acc_bob", "ACTIVE")};
    const int polls = m_cloud->peer.requestsTo("GET", QStringLiteral("/v1/apps/accounts")).size();
    m_clock.advance(CloudConnectedApps::pollSeconds);
    QTRY_VERIFY_WITH_TIMEOUT(apps().connecting().isEmpty(), 20000);
    // The old account's watch read nothing for the new one.
    QCOMPARE(m_cloud->peer.requestsTo("GET", QStringLiteral("/v1/apps/accounts")).size(), polls);
    QCOMPARE(apps().accounts(), before);
    QVERIFY(m_bubbles.isEmpty());

    // The app can be connected again for the new account.
    test::awaitTask(apps().refresh(false));
    QVERIFY(test::awaitTask(apps().connectApp(sheets, std::nullopt, std::nullopt)));
    QCOMPARE(m_cloud->opened.size(), 2);
}

void TestConnectedApps::theAppsConnectorCarriesNoAccountIDs()
{
    const QList<ConnectedApps::Account> accounts{active("acc_1", "gmail"), active("acc_2", "github")};
    const QString base = QStringLiteral("https://api.vimsel.test");
    const auto connector = AppsConnector::make(true, accounts, false, QStringLiteral("tok"), base);
    QVERIFY(connector);
    QCOMPARE(connector->id, ConnectedApps::appsConnectorID());
    QCOMPARE(connector->name, QStringLiteral("Vimsel apps"));
    QCOMPARE(connector->accountToken, std::optional<QString>(QStringLiteral("tok")));
    const QUrl url(connector->url);
    QCOMPARE(url.toString(QUrl::RemoveQuery), base + QStringLiteral("/v1/apps/mcp"));
    QVERIFY(!connector->url.contains(QStringLiteral("acc_")));
    const QString print = QUrlQuery(url).queryItemValue(QStringLiteral("accounts"));
    QCOMPARE(print, AppsConnector::fingerprint({"acc_2", "acc_1"}, false));
    QVERIFY(print != AppsConnector::fingerprint({"acc_1", "acc_2"}, true));
    QVERIFY(print != AppsConnector::fingerprint({"acc_1"}, false));
    // Ids end with a separator: "a"+"bc" is not "ab"+"c".
    QVERIFY(AppsConnector::fingerprint({"a", "bc"}, false) != AppsConnector::fingerprint({"ab", "c"}, false));

    QVERIFY(!AppsConnector::make(false, accounts, false, QStringLiteral("tok"), base));
    QVERIFY(!AppsConnector::make(true, {}, false, QStringLiteral("tok"), base));
    QVERIFY(!AppsConnector::make(true, accounts, false, std::nullopt, base));
}

void TestConnectedApps::guidanceAndToolNames()
{
    QCOMPARE(AppsConnector::guidance(true, {}, true), std::nullopt);
    QCOMPARE(AppsConnector::guidance(false, {active("acc_1", "gmail")}, true), std::nullopt);
    ConnectedApps::Account work = active("acc_1", "gmail");
    work.name = QStringLiteral("Gmail");
    work.alias = QStringLiteral("Work");
    const QString reading = *AppsConnector::guidance(true, {work}, false);
    const QString writing = *AppsConnector::guidance(true, {work}, true);
    QVERIFY(reading.startsWith(QStringLiteral("Connected apps guidance:\n- Connected apps: Gmail \u00B7 Work.")));
    QVERIFY(writing.contains(QStringLiteral("still needs the user's explicit yes")));
    QVERIFY(!reading.contains(QStringLiteral("still needs the user's explicit yes")));

    QCOMPARE(AppsConnector::toolNames({"SHEETS_READ", "COMPOSIO_REMOTE_WORKBENCH", "GMAIL_FETCH",
                                       "COMPOSIO_MANAGE_CONNECTIONS"}),
             (QStringList{"GMAIL_FETCH", "SHEETS_READ"}));
}

QTEST_GUILESS_MAIN(TestConnectedApps)
#include "tst_connectedapps.moc"
