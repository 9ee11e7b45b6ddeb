// The extension set-up card on a real X server, by the screen's pixels,
// without a compositor and with one: beside the browser's window, cut to
// its rounded shape (no black corners), on every desktop, never taking the
// focus; green once the extension polls, gone 3 s later. Closed while its
// render thread draws a frame, it keeps the card until that frame is done.

#include "HeldFrame.h"
#include "Prerequisite.h"
#include "ScreenPixels.h"
#include "PrivateDesktop.h"
#include "XServer.h"

#include "kit/overlay/OverlayPresenter.h"
#include "platform/Clock.h"
#include "platform/overlay/X11OverlayShaping.h"
#include "server/setup/ExtensionCopy.h"
#include "server/setup/ExtensionSetup.h"
#include "server/setup/SetupCardWindow.h"

#include <QGuiApplication>
#include <QPainter>
#include <QQmlEngine>
#include <QRasterWindow>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Vimsel_ServerPlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_KitPlugin)

using namespace vimsel;
using namespace vimsel::test;

namespace {

XServer* g_server = nullptr;
const QColor backdropColour(200, 120, 40);
const QColor cardColour(22, 22, 29);
const QColor checkColour(52, 199, 89);

// The browser's stand-in: a focused window of one colour over the screen.
class Backdrop final : public QRasterWindow {
protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(QRect(QPoint(), size()), backdropColour); }
};

bool near(QRgb seen, const QColor& colour, int tolerance = 4)
{
    const QColor c(seen);
    return std::abs(c.red() - colour.red()) <= tolerance && std::abs(c.green() - colour.green()) <= tolerance
        && std::abs(c.blue() - colour.blue()) <= tolerance;
}

} // namespace

class TestX11SetupCard : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QQmlEngine m_engine;
    platform::X11OverlayShaping m_shaping;
    Backdrop m_backdrop;
    std::unique_ptr<ExtensionCopy> m_copy;
    std::unique_ptr<ExtensionSetup> m_setup;
    SetupCardWindow* m_window = nullptr;
    std::optional<QDateTime> m_lastPoll;
    const QRect m_browser{100, 100, 700, 500};

    // The card's corner, its background and its header's check, on screen.
    void checkDrawn(bool connected)
    {
        QVERIFY(m_window);
        // Placed again once the card has its size; once green it stays put.
        if (!connected)
            QTRY_COMPARE_WITH_TIMEOUT(m_window->geometry().topLeft(),
                                  QPoint(m_browser.right() + 1 + 14, m_browser.center().y() + 1 - m_window->height() / 2),
                                  3000);
        const QRect card = m_window->geometry();
        QTRY_VERIFY2_WITH_TIMEOUT(near(screenPixel(card.topLeft() + QPoint(8, card.height() / 2)), cardColour),
                                  qPrintable(QColor(screenPixel(card.topLeft() + QPoint(8, card.height() / 2))).name()),
                                  5000);
        // Outside the rounded corner the backdrop shows, never black.
        QTRY_VERIFY2_WITH_TIMEOUT(near(screenPixel(card.topLeft() + QPoint(2, 2)), backdropColour),
                                  qPrintable(QColor(screenPixel(card.topLeft() + QPoint(2, 2))).name()), 5000);
        const QPoint check = card.topLeft() + QPoint(18 + 3, 16 + 11);
        if (connected)
            QTRY_VERIFY_WITH_TIMEOUT(near(screenPixel(check), checkColour, 10), 5000);
        else
            QVERIFY(!near(screenPixel(check), checkColour, 10));
    }

    void walkThrough(bool compositing)
    {
        QTRY_COMPARE_WITH_TIMEOUT(m_shaping.compositing(), compositing, 10000);
        m_lastPoll.reset();
        m_setup->start("chromium");
        QTRY_VERIFY_WITH_TIMEOUT(m_window && m_window->isExposed(), 20000);
        QVERIFY2(m_window->error().isEmpty(), qPrintable(m_window->error()));
        checkDrawn(false);
        // Never focused: the browser keeps the keyboard.
        QCOMPARE(QGuiApplication::focusWindow(), &m_backdrop);
        const auto desktop = [this] {
            return g_server->run("xprop", {"-id", QString::number(m_window->winId()), "_NET_WM_DESKTOP"});
        };
        QTRY_VERIFY2_WITH_TIMEOUT(desktop().contains("4294967295"), desktop().constData(), 5000);

        QVERIFY(m_setup->watching());
        QVERIFY(!m_setup->alreadyConnected());
        m_lastPoll = QDateTime::currentDateTimeUtc();
        QTRY_VERIFY_WITH_TIMEOUT(m_setup->connected(), 3000);
        checkDrawn(true);
        QTRY_VERIFY_WITH_TIMEOUT(!m_window->isVisible(), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(near(screenPixel(m_window->geometry().center()), backdropColour), 20000);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(g_server && g_server->isRunning(), qPrintable(g_server ? g_server->errorString() : QString()));
        QVERIFY(m_shaping.available());
        OverlayPresenter::install(&m_shaping);
        m_backdrop.setFlags(Qt::FramelessWindowHint);
        // Short of the whole screen, which the window manager would take for
        // a full-screen window above every other.
        m_backdrop.setGeometry(QGuiApplication::primaryScreen()->geometry().adjusted(10, 10, -10, -10));
        m_backdrop.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m_backdrop, 30000));
        m_backdrop.requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(&m_backdrop, 10000));

        m_copy = std::make_unique<ExtensionCopy>(ExtensionCopy::appFolders(m_dir.path()));
        m_setup = std::make_unique<ExtensionSetup>(ExtensionSetup::Services{
            *m_copy,
            [] { return QList<BrowserSetup::Browser>{{"Chromium", "chromium"}}; },
            [](QString, QString) -> QCoro::Task<std::optional<ExtensionsPageOpener::Failure>> { co_return std::nullopt; },
            [this] { return m_lastPoll; },
            [] { return QDateTime::currentDateTimeUtc(); },
            [] {},
            {},
            [this](ExtensionSetup& setup) -> std::unique_ptr<SetupCardPanel> {
                auto window = std::make_unique<SetupCardWindow>(m_engine, setup);
                m_window = window.get();
                return window;
            },
            [this] {
                platform::WindowList::Window browser;
                browser.appID = "chromium";
                browser.bounds = m_browser;
                const QScreen* screen = QGuiApplication::primaryScreen();
                return SetupCardPlacement::Desktop{{browser}, {{screen->geometry(), screen->availableGeometry()}}, {}};
            },
            platform::Clock::system()});
    }

    void cleanupTestCase() { OverlayPresenter::install(nullptr); }

    void withoutACompositor() { walkThrough(false); }

    void withACompositor()
    {
        const auto stop = qScopeGuard([] { g_server->stopCompositor(); });
        QVERIFY(g_server->startCompositor());
        walkThrough(true);
    }

    // A card window closed while its render thread draws a frame keeps the
    // card until that frame is done.
    void closedWhileAFrameIsDrawn()
    {
        auto window = std::make_unique<SetupCardWindow>(m_engine, *m_setup);
        QVERIFY2(window->error().isEmpty(), qPrintable(window->error()));
        window->orderFront();
        QVERIFY(QTest::qWaitForWindowExposed(window.get(), 30000));
        HeldFrame frame(*window, *window->card());
        QTRY_VERIFY_WITH_TIMEOUT(frame.held(), 30000);
        window.reset();
        QVERIFY2(!frame.goneInFrame(), "the card went while a frame drew it");
    }
};

int main(int argc, char** argv)
{
    // As on most desktops: each window drawn on a render thread of its own.
    qputenv("QSG_RENDER_LOOP", "threaded");
    return runOnPrivateDesktop<TestX11SetupCard, QGuiApplication>(argc, argv, DesktopOptions().withGraphicsStack(),
                                                                  &g_server);
}

#include "tst_x11setupcard.moc"
