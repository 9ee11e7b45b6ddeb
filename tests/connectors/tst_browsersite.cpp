// The site of a real browser in front: Chromium and Firefox on a private X
// server and session bus show a page of a loopback peer, and the skill
// guidance asks for its address over AT-SPI as each gives it (Chromium's
// document "URI", Firefox's "DocURL" under its own chrome document, which
// has no web address and so does not end the walk).
#include "connectors/SkillGuidance.h"
#include "platform/accessibility/AtspiAccessibilityTree.h"

#include "BrowserPage.h"
#include "FakeFrontApps.h"
#include "Prerequisite.h"
#include "SessionBus.h"
#include "PrivateDesktop.h"
#include "XServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>

using namespace vimsel;
using Browser = test::BrowserPage::Browser;

class BrowserSiteTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { m_tree.setEnabled(true); }

    void typedAddresses_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("address");
        QTest::newRow("no scheme, as Chromium shows it") << "localhost:8765/page.html"
                                                         << "http://localhost:8765/page.html";
        QTest::newRow("a domain") << "www.figma.com/file/1" << "http://www.figma.com/file/1";
        QTest::newRow("https kept") << "https://mail.google.com/" << "https://mail.google.com/";
        QTest::newRow("a search word") << "notes" << "";
        QTest::newRow("search words") << "figma com tips" << "";
        QTest::newRow("the browser's own page") << "chrome://settings" << "";
    }
    void typedAddresses()
    {
        QFETCH(QString, text);
        QFETCH(QString, address);
        QCOMPARE(platform::AtspiAccessibilityTree::webAddress(text, true).value_or(QString()), address);
    }

    void documentAddresses_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("address");
        QTest::newRow("a page") << "http://localhost:8765/" << "http://localhost:8765/";
        // Firefox's own window is a document of this address.
        QTest::newRow("the browser's chrome") << "chrome://browser/content/browser.xhtml" << "";
        QTest::newRow("a blank page") << "about:blank" << "";
        QTest::newRow("a file") << "file:///home/a/page.html" << "";
    }
    void documentAddresses()
    {
        QFETCH(QString, text);
        QFETCH(QString, address);
        QCOMPARE(platform::AtspiAccessibilityTree::webAddress(text, false).value_or(QString()), address);
    }

    void aBrowsersPageGivesItsSite_data()
    {
        QTest::addColumn<int>("browser");
        QTest::addColumn<QString>("appID");
        QTest::newRow("Chromium") << int(Browser::chromium) << "chromium";
        QTest::newRow("Firefox") << int(Browser::firefox) << "firefox-esr";
    }
    void aBrowsersPageGivesItsSite()
    {
        QFETCH(int, browser);
        QFETCH(QString, appID);
        if (test::BrowserPage::program(Browser(browser)).isEmpty())
            VIMSEL_MISSING_PREREQUISITE(qPrintable(appID + QStringLiteral(" is not installed")));
        test::BrowserPage page("<html><head><title>Board</title></head><body><h1>Board</h1><p>Tasks</p></body></html>",
                               Browser(browser));
        QVERIFY(page.start());
        const qint64 pid = page.processId();
        // The page's tree arrives some time after the window.
        QVERIFY2(QTest::qWaitFor([&] { return m_tree.pageAddress(pid, 5, SkillGuidance::siteElements).has_value(); },
                                 90000),
                 "the browser never showed its page's address");
        QCOMPARE(SkillGuidance::siteOf(*m_tree.pageAddress(pid, 5, SkillGuidance::siteElements)),
                 std::optional<QString>(QStringLiteral("localhost")));
        // The page lies deeper than the first few elements of the window:
        // a walk cut short finds nothing.
        QCOMPARE(m_tree.pageAddress(pid, 5, 8), std::nullopt);

        // The walk within the product's bounds, its time left to the load.
        test::FakeFrontApps apps;
        const SkillGuidance guidance(m_tree, apps, 5);
        QElapsedTimer took;
        std::optional<QString> site;
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         took.start();
                         site = QCoro::waitFor(guidance.currentSite(platform::FrontApps::App{0, pid, appID, {}}));
                         return site.has_value();
                     },
                     60000),
                 "no walk within its budget found the page's site");
        QCOMPARE(site, std::optional<QString>(QStringLiteral("localhost")));
        qInfo("%s: the site walk took %lld ms", qPrintable(appID), static_cast<long long>(took.elapsed()));
    }

private:
    platform::AtspiAccessibilityTree m_tree;
};

int main(int argc, char** argv)
{
    return test::runOnPrivateDesktop<BrowserSiteTest, QCoreApplication>(
        argc, argv, test::DesktopOptions().withSessionBus());
}

#include "tst_browsersite.moc"
