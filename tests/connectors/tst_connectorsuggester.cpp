// Connector suggestions: which service the front window counts for, the
// two minutes before an offer, the day between offers, and where the
// offer goes (the connect card or the companion's bubble).

#include "FakeAccessibilityTree.h"
#include "FakeClock.h"
#include "FakeConnectedApps.h"
#include "FakeFrontApps.h"
#include "FakeWindowList.h"
#include "connectors/ConnectorSuggester.h"

#include <QSemaphore>
#include <QTest>

#include <memory>

using namespace vimsel;

namespace {

ConnectedApps::App sheets()
{
    ConnectedApps::App app;
    app.slug = QStringLiteral("googlesheets");
    app.name = QStringLiteral("Google Sheets");
    return app;
}

} // namespace

class TestConnectorSuggester : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void matchesByAppTitleAndDomainInCatalogOrder_data();
    void matchesByAppTitleAndDomainInCatalogOrder();
    void theEighthMatchOffersThenADayPasses();
    void aConnectedEntryIsNeverCounted();
    void signedInTheCatalogLoadsBeforeTheOffer();
    void anOfferTheCardDeclinesShowsNothing();
    void ticksReadTheFrontWindowOffTheMainThread();
    void noCountingDuringACall();
    void checksRunOnlyWhileAServiceIsInFront();

private:
    ConnectorSuggester& suggester();
    void considerTimes(int times, const QString& appID, const QString& title);

    test::FakeClock m_clock;
    test::FakeFrontApps m_front;
    test::FakeAccessibilityTree m_tree;
    test::FakeWindowList m_windows;
    std::unique_ptr<test::FakeConnectedApps> m_apps;
    QList<Connector> m_connectors;
    bool m_signedIn = false;
    bool m_onCall = false;
    bool m_cardAllows = true;
    QStringList m_bubbles;
    QStringList m_offers;
    std::unique_ptr<ConnectorSuggester> m_suggester;
};

void TestConnectorSuggester::init()
{
    m_suggester.reset();
    m_apps = std::make_unique<test::FakeConnectedApps>();
    m_connectors.clear();
    m_signedIn = false;
    m_onCall = false;
    m_cardAllows = true;
    m_bubbles.clear();
    m_offers.clear();
    m_front.front.reset();
    m_tree.windows.clear();
    m_windows.windows.clear();
}

ConnectorSuggester& TestConnectorSuggester::suggester()
{
    if (!m_suggester) {
        ConnectorSuggester::Services services;
        services.clock = &m_clock;
        services.frontApps = &m_front;
        services.accessibility = &m_tree;
        services.windows = &m_windows;
        services.apps = m_apps.get();
        services.onCall = [this] { return m_onCall; };
        services.signedIn = [this] { return m_signedIn; };
        services.connectors = [this] { return m_connectors; };
        services.shouldOffer = [this](const QString&) { return m_cardAllows; };
        services.offer = [this](const ConnectedApps::App& app) { m_offers.append(app.slug); };
        services.showBubble = [this](const QString& text, bool readingTime) {
            QVERIFY(readingTime);
            m_bubbles.append(text);
        };
        m_suggester = std::make_unique<ConnectorSuggester>(services);
    }
    return *m_suggester;
}

void TestConnectorSuggester::considerTimes(int times, const QString& appID, const QString& title)
{
    for (int i = 0; i < times; ++i)
        suggester().consider(appID, title);
}

void TestConnectorSuggester::matchesByAppTitleAndDomainInCatalogOrder_data()
{
    QTest::addColumn<QString>("appID");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("entry");

    QTest::newRow("a browser on a sheet") << "firefox-esr" << "budget - google sheets — mozilla firefox"
                                          << "Google Sheets";
    QTest::newRow("inbox holds box") << "firefox-esr" << "inbox (3)" << "Box";
    QTest::newRow("the file app's title holds box") << "dropbox" << "dropbox" << "Box";
    QTest::newRow("a domain") << "chromium" << "issues · github.com" << "GitHub";
    QTest::newRow("nothing known") << "org.gnome.TextEditor" << "notes.txt" << "";
}

void TestConnectorSuggester::matchesByAppTitleAndDomainInCatalogOrder()
{
    QFETCH(QString, appID);
    QFETCH(QString, title);
    QFETCH(QString, entry);
    suggester().consider(appID, title);
    for (const ConnectorCatalog::App& app : ConnectorCatalog::apps())
        QCOMPARE(suggester().seen(app.name), app.name == entry ? 1 : 0);
}

void TestConnectorSuggester::theEighthMatchOffersThenADayPasses()
{
    const QString title = QStringLiteral("budget - google sheets");
    considerTimes(7, QStringLiteral("firefox-esr"), title);
    QVERIFY(m_bubbles.isEmpty());
    suggester().consider(QStringLiteral("firefox-esr"), title);
    QCOMPARE(m_bubbles,
             QStringList{QStringLiteral("Connect \u2068Google Sheets\u2069 so I can work with it? Settings \u203A Connectors.")});
    QCOMPARE(suggester().seen(QStringLiteral("Google Sheets")), 0);

    // Within the day the count only grows.
    m_clock.advance(86000);
    considerTimes(20, QStringLiteral("firefox-esr"), title);
    QCOMPARE(m_bubbles.size(), 1);
    QCOMPARE(suggester().seen(QStringLiteral("Google Sheets")), 20);
    m_clock.advance(401);
    suggester().consider(QStringLiteral("firefox-esr"), title);
    QCOMPARE(m_bubbles.size(), 2);
}

void TestConnectorSuggester::aConnectedEntryIsNeverCounted()
{
    Connector notion;
    notion.name = QStringLiteral("Notion");
    notion.url = QStringLiteral("https://mcp.notion.com/mcp");
    m_connectors = {notion};
    considerTimes(10, QString(), QStringLiteral("roadmap | notion"));
    QCOMPARE(suggester().seen(QStringLiteral("Notion")), 0);
    QVERIFY(m_bubbles.isEmpty());

    // Only the exact address counts as connected.
    m_connectors.first().url += u'/';
    suggester().consider(QString(), QStringLiteral("roadmap | notion"));
    QCOMPARE(suggester().seen(QStringLiteral("Notion")), 1);
}

void TestConnectorSuggester::signedInTheCatalogLoadsBeforeTheOffer()
{
    m_signedIn = true;
    m_apps->catalogOnRefresh = {sheets()};
    const QString title = QStringLiteral("budget - google sheets");
    considerTimes(8, QStringLiteral("firefox-esr"), title);
    QCOMPARE(m_apps->refreshes, 1);
    QVERIFY(m_offers.isEmpty() && m_bubbles.isEmpty());
    suggester().consider(QStringLiteral("firefox-esr"), title);
    QCOMPARE(m_offers, QStringList{QStringLiteral("googlesheets")});
    QVERIFY(m_bubbles.isEmpty());
}

void TestConnectorSuggester::anOfferTheCardDeclinesShowsNothing()
{
    m_apps->apps = {sheets()};
    m_cardAllows = false;
    considerTimes(8, QStringLiteral("firefox-esr"), QStringLiteral("budget - google sheets"));
    QVERIFY(m_offers.isEmpty() && m_bubbles.isEmpty());
    // It still counts as offered for the day.
    considerTimes(8, QStringLiteral("firefox-esr"), QStringLiteral("budget - google sheets"));
    m_cardAllows = true;
    QVERIFY(m_offers.isEmpty());
}

void TestConnectorSuggester::ticksReadTheFrontWindowOffTheMainThread()
{
    m_front.front = platform::FrontApps::App{42, 7, QStringLiteral("firefox-esr"), QStringLiteral("Firefox")};
    // No accessible window: the window manager's title.
    platform::WindowList::Window window;
    window.id = 42;
    window.pid = 7;
    window.title = QStringLiteral("Budget - Google Sheets");
    m_windows.windows = {window};
    suggester().start();
    suggester().start();
    // The first look counts nothing.
    QTRY_VERIFY_WITH_TIMEOUT(!suggester().scanning(), 20000);
    QCOMPARE(suggester().seen(QStringLiteral("Google Sheets")), 0);
    // The read waits until let go, however soon its thread runs.
    QSemaphore letGo;
    m_tree.callHook = [&letGo] { letGo.acquire(); };
    m_clock.advance(15);
    QVERIFY(suggester().scanning());
    // A tick while the read runs is skipped.
    suggester().tick();
    letGo.release();
    QTRY_VERIFY_WITH_TIMEOUT(!suggester().scanning(), 20000);
    m_tree.callHook = nullptr;
    QCOMPARE(suggester().seen(QStringLiteral("Google Sheets")), 1);
    m_clock.advance(15);
    QTRY_VERIFY_WITH_TIMEOUT(!suggester().scanning(), 20000);
    QCOMPARE(suggester().seen(QStringLiteral("Google Sheets")), 2);

    // The accessible window's title comes first.
    platform::AccessibilityTree::Node node;
    node.title = QStringLiteral("Roadmap | Notion");
    m_tree.windows.insert(7, {node});
    m_clock.advance(15);
    QTRY_VERIFY_WITH_TIMEOUT(!suggester().scanning(), 20000);
    QCOMPARE(suggester().seen(QStringLiteral("Notion")), 1);
}

void TestConnectorSuggester::noCountingDuringACall()
{
    m_front.front = platform::FrontApps::App{42, 7, QStringLiteral("firefox-esr"), QStringLiteral("Firefox")};
    platform::WindowList::Window window;
    window.id = 42;
    window.title = QStringLiteral("Budget - Google Sheets");
    m_windows.windows = {window};
    m_onCall = true;
    suggester().tick();
    QVERIFY(!suggester().scanning());
    m_front.front.reset();
    m_onCall = false;
    suggester().tick();
    QVERIFY(!suggester().scanning());
    QCOMPARE(suggester().seen(QStringLiteral("Google Sheets")), 0);
}

void TestConnectorSuggester::checksRunOnlyWhileAServiceIsInFront()
{
    platform::WindowList::Window sheets;
    sheets.id = 42;
    sheets.title = QStringLiteral("Budget - Google Sheets");
    platform::WindowList::Window terminal;
    terminal.id = 43;
    terminal.title = QStringLiteral("~/src");
    m_windows.windows = {sheets, terminal};
    const platform::FrontApps::App browser{42, 7, QStringLiteral("firefox-esr"), QStringLiteral("Firefox")};
    const platform::FrontApps::App shell{43, 8, QStringLiteral("xterm"), QStringLiteral("XTerm")};
    m_front.front = shell;
    suggester().start();
    QTRY_VERIFY_WITH_TIMEOUT(!suggester().scanning(), 20000);
    QVERIFY(!suggester().counting());
    m_clock.advance(60);
    QVERIFY(!suggester().scanning());

    // The service comes to the front: checks count it every 15 s, eight of them make the offer.
    m_front.bringToFront(browser);
    QTRY_VERIFY_WITH_TIMEOUT(suggester().counting(), 20000);
    QCOMPARE(suggester().seen(QStringLiteral("Google Sheets")), 0);
    for (int i = 1; i <= 3; ++i) {
        m_clock.advance(15);
        QTRY_COMPARE_WITH_TIMEOUT(suggester().seen(QStringLiteral("Google Sheets")), i, 20000);
    }
    // Away from it, the checks stop; back again, they go on counting.
    m_front.bringToFront(shell);
    QTRY_VERIFY_WITH_TIMEOUT(!suggester().counting(), 20000);
    m_clock.advance(60);
    QVERIFY(!suggester().scanning());
    m_front.bringToFront(std::nullopt);
    QVERIFY(!suggester().counting());
    m_front.bringToFront(browser);
    QTRY_VERIFY_WITH_TIMEOUT(suggester().counting(), 20000);
    for (int i = 4; i <= 8; ++i) {
        m_clock.advance(15);
        QTRY_VERIFY_WITH_TIMEOUT(!suggester().scanning(), 20000);
    }
    QCOMPARE(m_bubbles.size(), 1);
    // Offered: no more checks for a day.
    QVERIFY(!suggester().counting());
}

QTEST_GUILESS_MAIN(TestConnectorSuggester)
#include "tst_connectorsuggester.moc"
