// The real application left alone on a private desktop with a window
// manager, without a compositor, with one, and across one starting: its
// overlays settle, and come back over a window of another program raised
// above them, once.

#include "LaunchedShell.h"
#include "Prerequisite.h"
#include "PrivateDesktop.h"
#include "RootRestacks.h"
#include "SessionBus.h"
#include "TestPaths.h"
#include "WindowStacking.h"

#include <QGuiApplication>
#include <QRasterWindow>
#include <QTest>

using namespace vimsel::test;

namespace {

XServer* g_server = nullptr;

enum class Compositor { none, running, starting };

// Restacks of other windows the root may see in two seconds of nothing
// happening.
constexpr qsizetype fewRestacks = 4;

// Puts a managed window's frame over every other window, as a window
// manager that raises to the very top does (openbox keeps frames under
// override-redirect windows): past the manager for the moment of the raise.
void raiseOverEverything(xcb_window_t frame)
{
    xcb_connection_t* connection = appConnection();
    const quint32 past = 1, managed = 0, top = XCB_STACK_MODE_ABOVE;
    xcb_change_window_attributes(connection, frame, XCB_CW_OVERRIDE_REDIRECT, &past);
    xcb_configure_window(connection, frame, XCB_CONFIG_WINDOW_STACK_MODE, &top);
    xcb_change_window_attributes(connection, frame, XCB_CW_OVERRIDE_REDIRECT, &managed);
    xcb_flush(connection);
}

} // namespace

Q_DECLARE_METATYPE(Compositor)

class TestX11Restacking : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void idleOverlaysSettle_data();
    void idleOverlaysSettle();
    void aRaisedWindowGoesBackUnderTheOverlaysOnce_data();
    void aRaisedWindowGoesBackUnderTheOverlaysOnce();

private:
    void rows();
    // Before the watch starts: the compositor as the row has it.
    void prepare(Compositor compositor);
    // Once the watch runs: a compositor that starts now.
    void during(Compositor compositor);
    QList<quint32> overlayIds() const;

    std::unique_ptr<SessionBus> m_bus;
    std::unique_ptr<LaunchedShell> m_shell;
};

void TestX11Restacking::initTestCase()
{
    QVERIFY2(g_server && g_server->isRunning(), qPrintable(g_server ? g_server->errorString() : QString()));
    m_bus = std::make_unique<SessionBus>();
    if (!m_bus->isRunning())
        VIMSEL_MISSING_PREREQUISITE("no session bus: " + m_bus->errorString().toUtf8());
    m_shell = std::make_unique<LaunchedShell>(vimsel::test::builtFile("VIMSEL_BINARY"));
    QVERIFY2(m_shell->start(), qPrintable(m_shell->errorString()));
    // A new user's first windows closed; the drawn notch over the top centre.
    QVERIFY2(m_shell->closeFirstWindows(), qPrintable(m_shell->errorString()));
    QTRY_VERIFY_WITH_TIMEOUT(!m_shell->overlays().isEmpty(), 60000);
}

void TestX11Restacking::cleanupTestCase()
{
    m_shell.reset();
}

void TestX11Restacking::cleanup()
{
    g_server->stopCompositor();
    QVERIFY(m_shell->isRunning());
}

void TestX11Restacking::rows()
{
    QTest::addColumn<Compositor>("compositor");
    QTest::newRow("without a compositor") << Compositor::none;
    QTest::newRow("with a compositor") << Compositor::running;
    QTest::newRow("across a compositor starting") << Compositor::starting;
}

void TestX11Restacking::prepare(Compositor compositor)
{
    if (compositor == Compositor::running)
        QVERIFY2(g_server->startCompositor(), qPrintable(g_server->errorString()));
}

void TestX11Restacking::during(Compositor compositor)
{
    if (compositor == Compositor::starting)
        QVERIFY2(g_server->startCompositor(), qPrintable(g_server->errorString()));
}

QList<quint32> TestX11Restacking::overlayIds() const
{
    QList<quint32> ids;
    for (const LaunchedShell::Window& window : m_shell->overlays())
        ids << window.id;
    return ids;
}

void TestX11Restacking::idleOverlaysSettle_data()
{
    rows();
}

void TestX11Restacking::idleOverlaysSettle()
{
    QFETCH(Compositor, compositor);
    prepare(compositor);
    QVERIFY(!overlayIds().isEmpty());
    RootRestacks restacks;
    QVERIFY(restacks.ok());
    restacks.take();
    during(compositor);
    // Two seconds of nothing: the count can only grow with a storm.
    QTest::qWait(2000);
    // A compositor starting may be answered once; nothing more.
    const QList<quint32> seen = restacks.take();
    QStringList windows;
    for (quint32 window : seen)
        windows << QString::number(window, 16);
    const QString seenText = QStringLiteral("%1 restacks in 2 s: %2").arg(seen.size()).arg(windows.join(u' '));
    QVERIFY2(seen.size() <= overlayIds().size() + fewRestacks, qPrintable(seenText));
    for (quint32 window : seen)
        QVERIFY2(seen.count(window) == 1, qPrintable(seenText));
}

void TestX11Restacking::aRaisedWindowGoesBackUnderTheOverlaysOnce_data()
{
    rows();
}

void TestX11Restacking::aRaisedWindowGoesBackUnderTheOverlaysOnce()
{
    QFETCH(Compositor, compositor);
    prepare(compositor);
    const QList<quint32> overlays = overlayIds();
    QVERIFY(!overlays.isEmpty());
    QRect notch;
    for (const LaunchedShell::Window& window : m_shell->overlays())
        notch |= window.geometry;

    // Another program's window over the notch.
    QRasterWindow other;
    other.setGeometry(notch.adjusted(-200, 0, 200, 300));
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other, 30000));
    const auto underTheOverlays = [&] {
        const xcb_window_t frame = topLevel(xcb_window_t(other.winId()));
        for (quint32 overlay : overlays) {
            if (!stackedAbove(overlay, frame))
                return false;
        }
        return true;
    };
    QTRY_VERIFY_WITH_TIMEOUT(underTheOverlays(), 20000);

    RootRestacks restacks;
    QVERIFY(restacks.ok());
    restacks.take();
    during(compositor);
    const xcb_window_t frame = topLevel(xcb_window_t(other.winId()));
    raiseOverEverything(frame);
    QList<quint32> seen;
    // It went over the overlays, then they came back over it.
    QTRY_VERIFY_WITH_TIMEOUT((seen += restacks.take(), seen.contains(frame) && underTheOverlays()), 20000);
    // Left alone for two seconds: nothing answers that answer.
    QTest::qWait(2000);
    seen += restacks.take();
    qsizetype ours = 0;
    for (quint32 window : std::as_const(seen))
        ours += overlays.contains(window) ? 1 : 0;
    QVERIFY2(ours == overlays.size(),
             qPrintable(QStringLiteral("%1 restacks of %2 overlays").arg(ours).arg(overlays.size())));
    QVERIFY(overlayIds() == overlays);
}

int main(int argc, char** argv)
{
    return runOnPrivateDesktop<TestX11Restacking, QGuiApplication>(argc, argv, {}, &g_server);
}

#include "tst_x11restacking.moc"
