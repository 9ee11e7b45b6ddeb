// The call window of a real browser: Chromium on a private X server and
// session bus shows a Meet-titled page of a loopback peer, and the finder
// picks its window and crops it to the page through AT-SPI.
#include "BrowserPage.h"
#include "FakeDisplayList.h"
#include "Prerequisite.h"
#include "ScreenPixels.h"
#include "SessionBus.h"
#include "PrivateDesktop.h"
#include "XServer.h"

#include "meetings/CallWindowFinder.h"
#include "platform/accessibility/AtspiAccessibilityTree.h"
#include "platform/windows/X11WindowList.h"

#include <QCoreApplication>
#include <QTest>

#include <QCoroTask>

using namespace vimsel;

namespace {

test::XServer* server = nullptr;

} // namespace

class TestCallCropChromium : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        m_tree.setEnabled(true);
        if (test::BrowserPage::program().isEmpty())
            VIMSEL_MISSING_PREREQUISITE("chromium is not installed");
        QVERIFY(m_page.start({QStringLiteral("--window-position=120,60"), QStringLiteral("--window-size=1100,760")}));
    }

    void findsTheCallAndCropsToThePage()
    {
        platform::X11WindowList windows(server->display());
        QVERIFY(windows.available());
        test::FakeDisplayList displays;
        CallWindowFinder finder({windows, displays, m_tree});
        std::optional<CallWindowFinder::Target> target;
        // The page's tree comes a while after its window.
        const bool cropped = QTest::qWaitFor([&] {
            target = QCoro::waitFor(finder.findTarget(QStringLiteral("Google Meet")));
            return target && target->crop;
        }, 60000);
        QVERIFY2(target, "no call window");
        QVERIFY2(cropped, "no web area");
        QCOMPARE(target->app, QStringLiteral("Google Meet"));
        QVERIFY(target->isBrowser);
        QVERIFY(target->window.title.startsWith(QStringLiteral("Meet - abc-defg-hij")));
        const QRectF crop = *target->crop;
        const QSize size = target->window.bounds.size();
        // The tabs and tool bar are cut away above; the page spans the window.
        QVERIFY2(crop.y() > 40 && crop.y() < 200, qPrintable(QString::number(crop.y())));
        QVERIFY(crop.x() >= 0 && crop.x() < 20);
        QVERIFY(crop.width() > size.width() - 20);
        QVERIFY(crop.bottom() <= size.height() && crop.bottom() > size.height() - 20);
        // On screen: the page's red starts inside the crop's top edge, the tool bar is just above it.
        const QPoint origin = target->window.bounds.topLeft() + crop.topLeft().toPoint();
        // The browser's colour management shifts the page's #c00 a little.
        const auto red = [](const QImage& image) {
            const QColor colour = image.isNull() ? QColor() : image.pixelColor(0, 0);
            return colour.red() > 150 && colour.green() < 60 && colour.blue() < 60;
        };
        QTRY_VERIFY_WITH_TIMEOUT(red(test::screenPixels(QRect(origin + QPoint(int(crop.width()) / 2, 3), QSize(1, 1)))), 20000);
        QVERIFY(!red(test::screenPixels(QRect(origin + QPoint(int(crop.width()) / 2, -3), QSize(1, 1)))));

        const std::optional<QString> title = QCoro::waitFor(finder.windowTitle(target->window.id));
        QVERIFY(title && CallWindowFinder::isMeetTitle(*title));
    }

private:
    test::BrowserPage m_page{"<html><head><title>Meet - abc-defg-hij</title></head>"
                              "<body style=\"background:#c00\"><h1>Weekly sync</h1></body></html>"};
    platform::AtspiAccessibilityTree m_tree;
};

int main(int argc, char** argv)
{
    return test::runOnPrivateDesktop<TestCallCropChromium, QCoreApplication>(
        argc, argv, test::DesktopOptions().withSessionBus(), &server);
}

#include "tst_callcropchromium.moc"
