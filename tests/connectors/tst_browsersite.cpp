// The site of a real browser in front: Chromium on a private X server and
// session bus shows a page of a loopback peer, and the skill guidance asks
// for its address over AT-SPI.
#include "connectors/SkillGuidance.h"
#include "platform/accessibility/AtspiAccessibilityTree.h"

#include "ChromiumPage.h"
#include "FakeFrontApps.h"
#include "Prerequisite.h"
#include "SessionBus.h"
#include "PrivateDesktop.h"
#include "XServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>

using namespace vimsel;

class BrowserSiteTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        m_tree.setEnabled(true);
        if (test::ChromiumPage::program().isEmpty()) {
            if (test::prerequisitesRequired())
                QFAIL("chromium is not installed");
            QSKIP("chromium is not installed");
        }
        QVERIFY(m_page.start());
    }

    // Chromium shows the page in a document web area but gives it no
    // "DocURL": no site, and the question costs at most the site budget.
    void chromiumsPageGivesNoSiteWithinTheBudget()
    {
        test::FakeFrontApps apps;
        const SkillGuidance guidance(m_tree, apps);
        const qint64 pid = m_page.processId();
        [[maybe_unused]] const bool shown = QTest::qWaitFor([&] {
            platform::AccessibilityTree::WalkLimits limits;
            limits.deadline = QDeadlineTimer(3000);
            for (const auto& node : m_tree.walkFocusedWindow(pid, limits).nodes)
                if (node.role == QLatin1String("AXWebArea"))
                    return true;
            return false;
        }, 30000);
        QVERIFY(shown);
        QElapsedTimer took;
        took.start();
        QCOMPARE(guidance.currentSite(platform::FrontApps::App{0, pid, QStringLiteral("chromium"), {}}), std::nullopt);
        QVERIFY2(took.elapsed() < qint64(SkillGuidance::siteBudget * 1000) + 500, qPrintable(QString::number(took.elapsed())));
    }

private:
    test::ChromiumPage m_page{"<html><head><title>Board</title></head><body><h1>Board</h1></body></html>"};
    platform::AtspiAccessibilityTree m_tree;
};

int main(int argc, char** argv)
{
    return test::runOnPrivateDesktop<BrowserSiteTest, QCoreApplication>(
        argc, argv, test::DesktopOptions().withSessionBus());
}

#include "tst_browsersite.moc"
