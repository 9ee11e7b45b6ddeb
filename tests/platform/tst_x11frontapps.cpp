#include "AwaitTask.h"
#include "PrivateXServer.h"
#include "Prerequisite.h"

#include "platform/frontapp/X11FrontApps.h"

#include <QProcess>
#include <QTest>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

using namespace vimsel;
using namespace vimsel::platform;

namespace {

Window makeWindow(Display* display, const char* wmClass, long pid)
{
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 200, 100, 0, 0, 0);
    XClassHint hint{const_cast<char*>("app"), const_cast<char*>(wmClass)};
    XSetClassHint(display, window, &hint);
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    XChangeProperty(display, window, pidAtom, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
    XMapWindow(display, window);
    XFlush(display);
    return window;
}

} // namespace

class X11FrontAppsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void activatesAndReportsRefusal()
    {
        test::PrivateXServer server;
        if (!server.start())
            VIMSEL_MISSING_PREREQUISITE("Xvfb cannot start");
        QProcess manager;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), server.display());
        manager.setProcessEnvironment(env);
        manager.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        if (!manager.waitForStarted())
            VIMSEL_MISSING_PREREQUISITE("openbox cannot start");
        Display* display = XOpenDisplay(server.display().toLocal8Bit().constData());
        QVERIFY(display);
        X11FrontApps apps(server.display());
        // The window manager publishes the active window once it runs.
        const Window first = makeWindow(display, "Editor", 4242);
        QTRY_VERIFY_WITH_TIMEOUT(apps.frontmost() && apps.frontmost()->window == first, 10000);
        const Window second = makeWindow(display, "Terminal", 99);
        QTRY_VERIFY_WITH_TIMEOUT(apps.frontmost() && apps.frontmost()->window == second, 10000);
        const FrontApps::App front = *apps.frontmost();
        QCOMPARE(front.appID, QStringLiteral("Terminal"));
        QCOMPARE(front.pid, qint64(99));

        FrontApps::App editor{first, 4242, QStringLiteral("Editor"), QStringLiteral("Editor")};
        QVERIFY(test::awaitTask(apps.activate(editor, 5)));
        QCOMPARE(apps.frontmost()->window, quint64(first));

        // A window that went away is not brought back.
        XUnmapWindow(display, second);
        XSync(display, False);
        FrontApps::App gone{second, 99, QStringLiteral("Terminal"), QStringLiteral("Terminal")};
        QVERIFY(!test::awaitTask(apps.activate(gone, 0.5)));
        XCloseDisplay(display);
        manager.terminate();
        manager.waitForFinished();
    }
};

QTEST_GUILESS_MAIN(X11FrontAppsTest)
#include "tst_x11frontapps.moc"
