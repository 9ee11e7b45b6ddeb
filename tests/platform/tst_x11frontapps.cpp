#include "AwaitTask.h"
#include "XServer.h"
#include "Prerequisite.h"

#include "platform/frontapp/X11FrontApps.h"

#include <QSocketNotifier>
#include <QTest>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

using vimsel::platform::FrontApps;
using vimsel::platform::X11FrontApps;

namespace {

// Plays the window manager's part on a private server: makes client
// windows and answers _NET_ACTIVE_WINDOW requests by setting the property.
class WindowManagerStandIn {
public:
    explicit WindowManagerStandIn(const QString& display)
        : m_display(XOpenDisplay(display.toLocal8Bit().constData()))
    {
        if (!m_display)
            return;
        m_root = DefaultRootWindow(m_display);
        m_active = XInternAtom(m_display, "_NET_ACTIVE_WINDOW", False);
        // Holding SubstructureRedirectMask on the root is what makes a client the window manager:
        // other clients' map requests are redirected here, and messages sent to the root with the
        // substructure masks arrive too. The server grants the redirect to one client at a time.
        XSelectInput(m_display, m_root, SubstructureRedirectMask | SubstructureNotifyMask);
        XSync(m_display, False);
        m_events = std::make_unique<QSocketNotifier>(ConnectionNumber(m_display), QSocketNotifier::Read);
        QObject::connect(m_events.get(), &QSocketNotifier::activated, [this] { drain(); });
    }

    ~WindowManagerStandIn()
    {
        // The notifier watches the connection's file descriptor, so it goes before the display
        // that owns the descriptor is closed.
        m_events.reset();
        if (m_display)
            XCloseDisplay(m_display);
    }

    bool isOpen() const { return m_display != nullptr; }
    // Whether activation requests are granted.
    bool grants = true;

    // A pid of 0 or less leaves _NET_WM_PID off the window. The mapping needs no MapRequest,
    // because the server redirects only the requests of other clients.
    Window makeWindow(long pid, const char* instance, const char* className, bool map)
    {
        const Window window = XCreateSimpleWindow(m_display, m_root, 0, 0, 100, 100, 0, 0, 0);
        if (pid > 0) {
            const Atom pidAtom = XInternAtom(m_display, "_NET_WM_PID", False);
            // Xlib takes format 32 data as an array of long, whatever the width of long, so the
            // address of a long pid is what it expects.
            XChangeProperty(m_display, window, pidAtom, XA_CARDINAL, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(&pid), 1);
        }
        XClassHint hint{const_cast<char*>(instance), const_cast<char*>(className)};
        XSetClassHint(m_display, window, &hint);
        if (map)
            XMapWindow(m_display, window);
        XSync(m_display, False);
        // XSync may already have read events into Xlib's queue, where they no longer make the
        // socket readable, so they are handled here instead of waiting for the notifier.
        drain();
        return window;
    }

    // Writes the property without looking at the window, so it can name one that is later
    // destroyed. Window is an unsigned long, which suits Xlib's format 32.
    void setActive(Window window)
    {
        XChangeProperty(m_display, m_root, m_active, XA_WINDOW, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&window), 1);
        XSync(m_display, False);
    }

    void move(Window window, int x, int y, unsigned width, unsigned height)
    {
        XMoveResizeWindow(m_display, window, x, y, width, height);
        XSync(m_display, False);
    }

    void setDesktop(long desktop)
    {
        const Atom current = XInternAtom(m_display, "_NET_CURRENT_DESKTOP", False);
        XChangeProperty(m_display, m_root, current, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&desktop), 1);
        XSync(m_display, False);
    }

    void setTitle(Window window, const char* title)
    {
        XStoreName(m_display, window, title);
        XSync(m_display, False);
    }

    void destroy(Window window)
    {
        XDestroyWindow(m_display, window);
        XSync(m_display, False);
    }

private:
    // Runs from the notifier and from makeWindow(). It loops until the queue is empty because one
    // wake-up can stand for several events, and the XSync in setActive() can queue more meanwhile.
    // Events other than the two handled are dropped.
    void drain()
    {
        while (XPending(m_display)) {
            XEvent event;
            XNextEvent(m_display, &event);
            if (event.type == MapRequest) {
                XMapWindow(m_display, event.xmaprequest.window);
            } else if (event.type == ClientMessage && event.xclient.message_type == m_active && grants) {
                setActive(event.xclient.window);
            }
        }
        // A map request granted above has no XSync after it, so it is pushed out here.
        XFlush(m_display);
    }

    Display* m_display = nullptr;
    Window m_root = 0;
    // Serves both as the root property that is written and as the message type that asks for
    // activation.
    Atom m_active = None;
    std::unique_ptr<QSocketNotifier> m_events;
};

} // namespace

class TestX11FrontApps : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void frontmostReadsTheActiveWindow_data();
    void frontmostReadsTheActiveWindow();
    void frontmostSurvivesAGoneWindow();
    void activateWaitsForTheWindowManager_data();
    void activateWaitsForTheWindowManager();
    void framesAndDesktops();
    void changesOfTheFrontAreTold();
    void noServer();

private:
    std::unique_ptr<vimsel::test::XServer> m_server;
    std::unique_ptr<WindowManagerStandIn> m_wm;
};

void TestX11FrontApps::init()
{
    m_server = std::make_unique<vimsel::test::XServer>();
    if (!m_server->start(640, 480))
        VIMSEL_MISSING_PREREQUISITE("Xvfb could not start");
    m_wm = std::make_unique<WindowManagerStandIn>(m_server->display());
    QVERIFY(m_wm->isOpen());
}

void TestX11FrontApps::cleanup()
{
    m_wm.reset();
    m_server.reset();
}

void TestX11FrontApps::frontmostReadsTheActiveWindow_data()
{
    QTest::addColumn<long>("pid");
    QTest::addColumn<QString>("className");

    QTest::newRow("process and class") << 4242L << "org.example.Editor";
    // Pid 0 means the property is never set, and the same 0 is expected back.
    QTest::newRow("no process id") << 0L << "xterm";
    QTest::newRow("no class") << 77L << "";
}

void TestX11FrontApps::frontmostReadsTheActiveWindow()
{
    QFETCH(long, pid);
    QFETCH(QString, className);
    const QByteArray name = className.toUtf8();
    const Window window = m_wm->makeWindow(pid, "editor", name.isEmpty() ? nullptr : name.constData(), true);
    X11FrontApps apps(m_server->display());
    // No one has set _NET_ACTIVE_WINDOW on this new server yet, so there is no front app, although
    // a mapped window exists.
    QCOMPARE(apps.frontmost(), std::nullopt);

    m_wm->setActive(window);
    const std::optional<FrontApps::App> app = apps.frontmost();
    QVERIFY(app);
    QCOMPARE(app->window, quint64(window));
    QCOMPARE(app->pid, qint64(pid));
    // Both the id and the name come from the class half of WM_CLASS; the instance, "editor", must
    // not show up.
    QCOMPARE(app->appID, className);
    QCOMPARE(app->name, className);
}

void TestX11FrontApps::frontmostSurvivesAGoneWindow()
{
    const Window window = m_wm->makeWindow(9, "gone", "Gone", true);
    m_wm->setActive(window);
    m_wm->destroy(window);
    X11FrontApps apps(m_server->display());
    // The property still names the window; its reads fail quietly.
    const std::optional<FrontApps::App> app = apps.frontmost();
    QVERIFY(app);
    // The window carried pid 9 while it lived, so 0 shows that nothing of it could be read any
    // more.
    QCOMPARE(app->pid, 0);
    QCOMPARE(app->appID, QString());
}

void TestX11FrontApps::activateWaitsForTheWindowManager_data()
{
    QTest::addColumn<bool>("mapped");
    QTest::addColumn<bool>("grants");
    QTest::addColumn<bool>("activated");

    QTest::newRow("granted") << true << true << true;
    QTest::newRow("refused until the time runs out") << true << false << false;
    // Granting is on in this row, so a request that was sent would bring the target to the front
    // and fail the case.
    QTest::newRow("unmapped window is not asked for") << false << true << false;
}

void TestX11FrontApps::activateWaitsForTheWindowManager()
{
    QFETCH(bool, mapped);
    QFETCH(bool, grants);
    QFETCH(bool, activated);
    m_wm->grants = grants;
    const Window other = m_wm->makeWindow(1, "other", "Other", true);
    const Window window = m_wm->makeWindow(2, "target", "Target", mapped);
    // Another window holds the front first, so success can come only from the request and a
    // refusal leaves a known window there.
    m_wm->setActive(other);
    X11FrontApps apps(m_server->display());

    FrontApps::App target;
    target.window = window;
    target.pid = 2;
    target.appID = QStringLiteral("Target");
    QCOMPARE(vimsel::test::awaitTask(apps.activate(target, 0.5)), activated);
    QCOMPARE(apps.frontmost()->window, quint64(activated ? window : other));
}

void TestX11FrontApps::framesAndDesktops()
{
    X11FrontApps apps(m_server->display());
    // A missing property gives no value, which is distinct from desktop 0.
    QCOMPARE(apps.currentDesktop(), std::nullopt);
    m_wm->setDesktop(2);
    QCOMPARE(apps.currentDesktop(), std::optional<int>(2));

    const Window window = m_wm->makeWindow(5, "moved", "Moved", true);
    m_wm->move(window, 40, 30, 300, 200);
    QCOMPARE(apps.frame(window), std::optional<QRect>(QRect(40, 30, 300, 200)));
    // Only the position changes, by 4 and 3 pixels, so a frame remembered from the first query
    // would be noticed.
    m_wm->move(window, 44, 33, 300, 200);
    QCOMPARE(apps.frame(window), std::optional<QRect>(QRect(44, 33, 300, 200)));
    m_wm->destroy(window);
    QCOMPARE(apps.frame(window), std::nullopt);
}

void TestX11FrontApps::changesOfTheFrontAreTold()
{
    const Window first = m_wm->makeWindow(11, "first", "First", true);
    const Window second = m_wm->makeWindow(12, "second", "Second", true);
    m_wm->setActive(first);
    X11FrontApps apps(m_server->display());
    int told = 0;
    apps.watchChanges([&told] { ++told; });

    m_wm->setActive(second);
    // The count is only required to grow, as one change may be told more than once.
    QTRY_VERIFY_WITH_TIMEOUT(told > 0, 20000);
    QCOMPARE(apps.frontmost()->appID, QStringLiteral("Second"));
    // The front window's title is followed, and the next front window's.
    told = 0;
    m_wm->setTitle(first, "behind");
    m_wm->setTitle(second, "Budget - Sheets");
    QTRY_VERIFY_WITH_TIMEOUT(told > 0, 20000);
    m_wm->setActive(first);
    QTRY_COMPARE_WITH_TIMEOUT(apps.frontmost()->appID, QStringLiteral("First"), 20000);
    told = 0;
    m_wm->setTitle(first, "Roadmap");
    QTRY_VERIFY_WITH_TIMEOUT(told > 0, 20000);
}

void TestX11FrontApps::noServer()
{
    X11FrontApps apps(QStringLiteral(":9999"));
    QCOMPARE(apps.frontmost(), std::nullopt);
    QCOMPARE(apps.currentDesktop(), std::nullopt);
    QCOMPARE(apps.frame(1), std::nullopt);
    FrontApps::App app;
    app.window = 1;
    QCOMPARE(vimsel::test::awaitTask(apps.activate(app, 0.1)), false);
}

// A QCoreApplication is enough for notifiers and timers, and it needs no display of its own.
QTEST_GUILESS_MAIN(TestX11FrontApps)
#include "tst_x11frontapps.moc"
