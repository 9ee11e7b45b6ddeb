// The home window on its own X server with a window manager, with and
// without a compositor: shown at launch while the application is still busy
// starting, then left by the user for another program, it stays behind that
// program when the first overlay shows and the event loop runs; opened again
// later, it comes to the front. At a new user's launch it comes after the
// welcome, behind it, the welcome keeping the focus. Its mark's caret blinks
// on the screen without redrawing the window. The real application's home
// window paints in every render loop of Qt Quick's graphics stack, its caret
// blinking.

#include "LaunchedShell.h"
#include "MapWatch.h"
#include "Prerequisite.h"
#include "ScreenPixels.h"
#include "SessionBus.h"
#include "SizedScreen.h"
#include "TestPaths.h"
#include "WindowStacking.h"
#include "PrivateDesktop.h"
#include "XServer.h"

#include "app/QmlPlugins.h"
#include "app/views/HomeWindowPanel.h"
#include "kit/BrandColors.h"
#include "kit/overlay/OverlayPresenter.h"
#include "kit/surface/NotchCardPanel.h"
#include "platform/overlay/X11OverlayShaping.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPointer>
#include <QProcess>
#include <QQuickItem>
#include <QRandomGenerator>
#include <QQmlEngine>
#include <QScreen>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <chrono>
#include <functional>

using namespace vimsel;

namespace {

test::XServer* g_server = nullptr;

quint64 activeWindow()
{
    const QByteArray line =
        g_server->run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_ACTIVE_WINDOW")});
    return line.mid(line.lastIndexOf(' ') + 1).trimmed().toULongLong(nullptr, 16);
}

// The pixels as dark as the mark's ink in `box` of the screen: its caret's
// (the ring is in the accent colour, the window's paper far lighter).
int inkPixels(const QRect& box)
{
    const QImage shown = test::screenPixels(box);
    int dark = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x)
            dark += qGray(shown.pixel(x, y)) < 90;
    }
    return dark;
}

// The home window's mark on the screen, from the window's top left.
QRect markOnScreen(QPoint windowTopLeft)
{
    return QRect(windowTopLeft + QPoint(20, 20), QSize(40, 40));
}

// Waits for the caret to show, go and show again. The looks come at
// uneven times: on a loaded machine a look can take as long as a blink,
// and looks at even times would then see the caret in one state only.
bool blinks(const QRect& mark)
{
    const auto shows = [&mark](bool ink) {
        return QTest::qWaitFor(
            [&] {
                QTest::qWait(QRandomGenerator::global()->bounded(300));
                return (inkPixels(mark) > 0) == ink;
            },
            20000);
    };
    return shows(true) && shows(false) && shows(true);
}

// Waits without running the event loop, as an application busy starting.
bool busyWaitFor(const std::function<bool()>& done, int timeoutMs = 20000)
{
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        if (waited.elapsed() > timeoutMs)
            return false;
        QThread::msleep(50);
    }
    return true;
}

} // namespace

class TestX11HomeWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void leftAtLaunchItStaysBehind_data();
    void leftAtLaunchItStaysBehind();
    void atANewUsersLaunchItComesBehindTheWelcome_data();
    void atANewUsersLaunchItComesBehindTheWelcome();
    void theHomeWindowOpensWhollyOnTheScreen_data();
    void theHomeWindowOpensWhollyOnTheScreen();
    void theHomeWindowAndTheWelcomeShareEveryScreen_data();
    void theHomeWindowAndTheWelcomeShareEveryScreen();
    void caretBlinksWithoutRedrawingTheWindow_data();
    void caretBlinksWithoutRedrawingTheWindow();
    void paintsInEveryRenderLoop_data();
    void paintsInEveryRenderLoop();

private:
    QQmlEngine m_engine;
    std::unique_ptr<platform::X11OverlayShaping> m_shaping;
    QTemporaryDir m_dir;
};

void TestX11HomeWindow::initTestCase()
{
    m_engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    m_shaping = std::make_unique<platform::X11OverlayShaping>();
    OverlayPresenter::install(m_shaping.get());
    QFile card(m_dir.filePath(QStringLiteral("Card.qml")));
    QVERIFY(card.open(QIODevice::WriteOnly));
    card.write("import QtQuick\nRectangle { implicitWidth: 300; implicitHeight: 80; color: 'black' }\n");
}

void TestX11HomeWindow::cleanup()
{
    g_server->stopCompositor();
}

void TestX11HomeWindow::leftAtLaunchItStaysBehind_data()
{
    QTest::addColumn<bool>("compositor");
    QTest::newRow("without a compositor") << false;
    QTest::newRow("with a compositor") << true;
}

void TestX11HomeWindow::leftAtLaunchItStaysBehind()
{
    QFETCH(bool, compositor);
    if (compositor) {
        QVERIFY(g_server->startCompositor());
        QTRY_VERIFY_WITH_TIMEOUT(m_shaping->compositing(), 10000);
    }
    QProcess other;
    other.start(QStringLiteral("xmessage"), {QStringLiteral("-geometry"), QStringLiteral("700x500+100+100"),
                                             QStringLiteral("-name"), QStringLiteral("otherprogram"),
                                             QStringLiteral("Another program")});
    auto stop = qScopeGuard([&other] {
        other.kill();
        other.waitForFinished(5000);
    });
    QByteArray found;
    QTRY_VERIFY_WITH_TIMEOUT(!(found = g_server->run(QStringLiteral("xdotool"),
                                                      {QStringLiteral("search"), QStringLiteral("--classname"),
                                                       QStringLiteral("otherprogram")}))
                                  .isEmpty(),
                             20000);
    const quint64 otherWindow = found.split('\n').first().toULongLong();

    // Launch: the home window comes up in front while the application is
    // still busy; the user goes back to the other program meanwhile.
    HomeWindowPanel home(m_engine);
    home.model().setTrayMissing(true);
    home.show(true, HomePanel::Page::Home);
    QVERIFY(home.window());
    const quint64 homeWindow = home.window()->winId();
    QVERIFY(busyWaitFor([homeWindow] { return activeWindow() == homeWindow; }));
    g_server->run(QStringLiteral("xdotool"),
                  {QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(otherWindow)});
    QVERIFY(busyWaitFor([otherWindow] { return activeWindow() == otherWindow; }));

    // The first overlay shows and the application gets to its events.
    NotchCardPanel overlay(m_engine, QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("Card.qml"))), {});
    overlay.setGeometry(900, 200, 300, 80);
    overlay.show();
    QVERIFY(QTest::qWaitForWindowExposed(&overlay, 30000));
    QTRY_VERIFY_WITH_TIMEOUT(home.window()->isExposed(), 20000);
    // What the window manager makes of our requests comes within its round
    // trips; give them time to be answered.
    QTest::qWait(500);
    QCOMPARE(activeWindow(), otherWindow);
    QVERIFY(test::stackedAbove(test::topLevel(otherWindow), test::topLevel(homeWindow)));
    QVERIFY(!home.window()->isActive());

    // Closed, it goes with its scene; opened again later, as from a second
    // launch, it is made anew and comes to the front.
    const QPointer<QQuickWindow> closed = home.window();
    const QPointer<QQuickItem> content = closed->contentItem();
    home.hide();
    QTRY_VERIFY_WITH_TIMEOUT(!closed && !content, 20000);
    QVERIFY(!home.window());
    home.show(true, HomePanel::Page::Home);
    QVERIFY(home.window());
    const quint64 reopened = home.window()->winId();
    QTRY_COMPARE_WITH_TIMEOUT(activeWindow(), reopened, 10000);
    QVERIFY(test::stackedAbove(test::topLevel(reopened), test::topLevel(otherWindow)));
}

void TestX11HomeWindow::atANewUsersLaunchItComesBehindTheWelcome_data()
{
    QTest::addColumn<bool>("compositor");
    QTest::newRow("without a compositor") << false;
    QTest::newRow("with a compositor") << true;
}

// A new user's launch on a desktop without a tray: the welcome maps first
// and keeps the focus; the home window standing in for the tray maps after
// it, behind it.
void TestX11HomeWindow::atANewUsersLaunchItComesBehindTheWelcome()
{
    QFETCH(bool, compositor);
    if (compositor)
        QVERIFY(g_server->startCompositor());
    test::SessionBus bus;
    if (!bus.isRunning())
        VIMSEL_MISSING_PREREQUISITE("no session bus: " + bus.errorString().toUtf8());
    test::MapWatch maps;
    QVERIFY(maps.ok());
    test::LaunchedShell shell(vimsel::test::builtFile("VIMSEL_BINARY"));
    QVERIFY2(shell.start(), qPrintable(shell.errorString()));
    const QString welcome = QStringLiteral("Welcome to Vimsel"), home = QStringLiteral("Vimsel");
    QVERIFY(maps.waitForMap(shell.pid(), welcome, std::chrono::seconds(60)));
    QCOMPARE(maps.mapped(), QStringList{welcome});
    QVERIFY(maps.waitForMap(shell.pid(), home, std::chrono::seconds(60)));
    QCOMPARE(maps.mapped(), QStringList({welcome, home}));
    // Bottom to top, as the window manager stacks them.
    const auto titles = [&shell] {
        QStringList out;
        for (const test::LaunchedShell::Window& window : shell.managed())
            out << window.title;
        return out;
    };
    // The window manager places the home window first, then takes its
    // lowering.
    QTRY_COMPARE_WITH_TIMEOUT(titles(), QStringList({home, welcome}), 20000);
    QTRY_COMPARE_WITH_TIMEOUT(activeWindow(), quint64(shell.managed().last().id), 20000);
    // Each wholly on the screen, and neither over the other.
    const QList<test::LaunchedShell::Window> shown = shell.managed();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QString where = QStringLiteral("home %1,%2 %3×%4, welcome %5,%6 %7×%8")
                              .arg(shown[0].geometry.x()).arg(shown[0].geometry.y())
                              .arg(shown[0].geometry.width()).arg(shown[0].geometry.height())
                              .arg(shown[1].geometry.x()).arg(shown[1].geometry.y())
                              .arg(shown[1].geometry.width()).arg(shown[1].geometry.height());
    QVERIFY2(screen.contains(shown[0].geometry), qPrintable(where));
    QVERIFY2(screen.contains(shown[1].geometry), qPrintable(where));
    QVERIFY2(!shown[0].geometry.intersects(shown[1].geometry), qPrintable(where));
}

void TestX11HomeWindow::theHomeWindowOpensWhollyOnTheScreen_data()
{
    QTest::addColumn<bool>("trayMissing");
    QTest::newRow("with a tray") << false;
    QTest::newRow("without a tray") << true;
}

// Opened with or without a system tray, its frame is wholly inside the
// screen's area as the X server has it.
void TestX11HomeWindow::theHomeWindowOpensWhollyOnTheScreen()
{
    QFETCH(bool, trayMissing);
    HomeWindowPanel home(m_engine);
    home.model().setTrayMissing(trayMissing);
    home.show(true, HomePanel::Page::Home);
    QVERIFY(home.window());
    QVERIFY(QTest::qWaitForWindowExposed(home.window(), 30000));
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QRect frame;
    QTRY_VERIFY2_WITH_TIMEOUT(
        area.contains(frame = g_server->windowGeometry(home.window()->winId()).marginsAdded(home.window()->frameMargins())),
        qPrintable(QStringLiteral("home %1,%2 %3×%4 on %5×%6")
                       .arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height())
                       .arg(area.width()).arg(area.height())),
        20000);
    home.hide();
}

void TestX11HomeWindow::theHomeWindowAndTheWelcomeShareEveryScreen_data()
{
    test::screenSizeRows();
}

// The home window alone, and the new user's launch above, on every screen
// size from 1280×720 up, on a desktop of that size: each window wholly on
// it, neither over the other.
void TestX11HomeWindow::theHomeWindowAndTheWelcomeShareEveryScreen()
{
    const QString failures =
        test::failuresOnTheRowsScreen({QStringLiteral("theHomeWindowOpensWhollyOnTheScreen"),
                                       QStringLiteral("atANewUsersLaunchItComesBehindTheWelcome:without a compositor")});
    QVERIFY2(failures.isEmpty(), qPrintable(failures));
}

void TestX11HomeWindow::caretBlinksWithoutRedrawingTheWindow_data()
{
    QTest::addColumn<bool>("compositor");
    QTest::newRow("without a compositor") << false;
    QTest::newRow("with a compositor") << true;
}

// Its caret blinks for as long as it is open: each blink redraws the mark's
// own layer, never the window.
void TestX11HomeWindow::caretBlinksWithoutRedrawingTheWindow()
{
    QFETCH(bool, compositor);
    if (compositor) {
        QVERIFY(g_server->startCompositor());
        QTRY_VERIFY_WITH_TIMEOUT(m_shaping->compositing(), 10000);
    }
    HomeWindowPanel home(m_engine);
    home.model().setTrayMissing(true);
    home.show(true, HomePanel::Page::Home);
    QVERIFY(QTest::qWaitForWindowExposed(home.window(), 30000));
    const QRect mark = markOnScreen(home.window()->position());
    QTRY_VERIFY_WITH_TIMEOUT(inkPixels(mark) > 0, 10000);
    QSignalSpy frames(home.window(), &QQuickWindow::frameSwapped);
    QVERIFY(blinks(mark));
    QCOMPARE(frames.count(), 0);
}

void TestX11HomeWindow::paintsInEveryRenderLoop_data()
{
    QTest::addColumn<QString>("loop");
    QTest::addColumn<bool>("compositor");
    for (const char* loop : {"basic", "threaded"}) {
        QTest::addRow("%s loop, without a compositor", loop) << QString::fromLatin1(loop) << false;
        QTest::addRow("%s loop, with a compositor", loop) << QString::fromLatin1(loop) << true;
    }
}

// A new user's launch on a desktop without a tray, the welcome closed: the
// home window shows its paper, whatever loop draws it.
void TestX11HomeWindow::paintsInEveryRenderLoop()
{
    QFETCH(QString, loop);
    QFETCH(bool, compositor);
    if (compositor)
        QVERIFY(g_server->startCompositor());
    test::SessionBus bus;
    if (!bus.isRunning())
        VIMSEL_MISSING_PREREQUISITE("no session bus: " + bus.errorString().toUtf8());
    test::LaunchedShell shell(vimsel::test::builtFile("VIMSEL_BINARY"));
    shell.setVariable(QStringLiteral("QT_QUICK_BACKEND"), std::nullopt);
    shell.setVariable(QStringLiteral("QSG_RENDER_LOOP"), loop);
    QVERIFY2(shell.start(), qPrintable(shell.errorString()));
    QVERIFY2(shell.closeFirstWindows(QStringLiteral("Vimsel")), qPrintable(shell.errorString()));
    const QList<test::LaunchedShell::Window> windows = shell.managed();
    QCOMPARE(windows.size(), 1);
    // Inside the margin, left of the mark.
    const QPoint paper = windows.first().geometry.topLeft() + QPoint(8, 8);
    QCOMPARE(QColor(test::screenPixelOnceItShows(paper, BrandColors::paper().rgb(), 20000)).name(),
             BrandColors::paper().name());
    QVERIFY(blinks(markOnScreen(windows.first().geometry.topLeft())));
}

int main(int argc, char** argv)
{
    return test::runOnPrivateDesktop<TestX11HomeWindow, QGuiApplication>(argc, argv, test::sizedDesktop(), &g_server);
}

#include "tst_x11homewindow.moc"
