// The walk-through's opening of the extensions page in Debian's Chromium on
// a private X server with a window manager: the browser's desktop entry is
// launched, its window becomes active, the address typed into its location
// bar opens the page (the window's title turns "Extensions - Chromium"),
// and the folder is shown; the card goes 14 px right of that window.

#include "FakeFileLauncher.h"
#include "Prerequisite.h"
#include "SlowClock.h"
#include "PrivateDesktop.h"
#include "XServer.h"

#include "platform/Clock.h"
#include "platform/input/PostedKeys.h"
#include "platform/input/XTestKeyPoster.h"
#include "platform/launcher/GioAppLauncher.h"
#include "platform/windows/X11WindowList.h"
#include "server/setup/ExtensionsPageOpener.h"
#include "server/setup/SetupCardPlacement.h"
#include "server/setup/SupportedBrowsers.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

using namespace vimsel;
using namespace vimsel::test;

namespace {

XServer* g_server = nullptr;
QTemporaryDir* g_home = nullptr;

QStringList chromiumArguments()
{
    QStringList arguments{"--no-first-run", "--disable-gpu", "--password-store=basic", "--disable-sync",
                          "--disable-background-networking", "--disable-component-update",
                          "--window-size=900,700", "--window-position=60,60",
                          "--user-data-dir=" + g_home->filePath("profile")};
    if (::geteuid() == 0)
        arguments.append("--no-sandbox");
    return arguments;
}

std::optional<platform::WindowList::Window> chromiumWindow(platform::WindowList& windows)
{
    for (const platform::WindowList::Window& window : windows.onScreen())
        if (window.appID.compare(QLatin1String("chromium"), Qt::CaseInsensitive) == 0 && window.bounds.width() > 300)
            return window;
    return std::nullopt;
}

} // namespace

class TestX11ChromiumSetup : public QObject {
    Q_OBJECT

    QProcess m_browser;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(g_server && g_server->isRunning(), qPrintable(g_server ? g_server->errorString() : QString()));
        if (QStandardPaths::findExecutable("chromium").isEmpty())
            VIMSEL_MISSING_PREREQUISITE("no chromium");
        // Running first, so that the launch opens a window at once.
        m_browser.setChildProcessModifier([] {
            ::setpgid(0, 0);
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        });
        m_browser.start("chromium", chromiumArguments() + QStringList{"about:blank"});
        QVERIFY(m_browser.waitForStarted(10000));
        platform::X11WindowList windows;
        QTRY_VERIFY_WITH_TIMEOUT(chromiumWindow(windows).has_value(), 60000);
    }

    void cleanupTestCase()
    {
        if (m_browser.state() == QProcess::NotRunning)
            return;
        ::kill(-pid_t(m_browser.processId()), SIGTERM);
        if (!m_browser.waitForFinished(10000)) {
            ::kill(-pid_t(m_browser.processId()), SIGKILL);
            m_browser.waitForFinished(5000);
        }
    }

    void opensTheExtensionsPage()
    {
        platform::GioAppLauncher launcher;
        platform::X11WindowList windows;
        platform::PostedKeys posted;
        platform::XTestKeyPoster keys(posted);
        FakeFileLauncher files;
        QVERIFY(launcher.isInstalled("chromium"));
        // Its waits for Chromium to take the keys stretched as a loaded machine needs.
        SlowClock clock(10);
        ExtensionsPageOpener opener({launcher, windows, keys, files, clock});
        bool done = false;
        std::optional<ExtensionsPageOpener::Failure> failure;
        auto run = [&]() -> QCoro::Task<> {
            failure = co_await opener.open("chromium", "/data/ChromeExtension");
            done = true;
        };
        run();
        // Chromium takes its time on a loaded machine.
        QTRY_VERIFY_WITH_TIMEOUT(done, 120000);
        QVERIFY2(!failure, qPrintable(ExtensionsPageOpener::text(failure.value_or(ExtensionsPageOpener::Failure::couldNotOpen))));
        QCOMPARE(files.shown, QStringList{"/data > /data/ChromeExtension"});
        std::optional<platform::WindowList::Window> front;
        QTRY_VERIFY_WITH_TIMEOUT((front = chromiumWindow(windows)) && front->title == "Extensions - Chromium", 60000);

        // The card beside it, vertically centred.
        const QScreen* screen = QGuiApplication::primaryScreen();
        const auto row = SupportedBrowsers::find("chromium");
        const SetupCardPlacement::Result placed = SetupCardPlacement::place(
            {windows.onScreen(), {{screen->geometry(), screen->availableGeometry()}}, {}}, QSize(340, 300),
            [&](const platform::WindowList::Window& window) { return SupportedBrowsers::ownsWindow(*row, window.appID); });
        QCOMPARE(placed.topLeft->x(), front->bounds.x() + front->bounds.width() + 14);
        QCOMPARE(placed.towardLeft, std::optional<bool>(true));
    }
};

int main(int argc, char** argv)
{
    QTemporaryDir home;
    g_home = &home;
    // The browser's desktop entry, found through these folders only.
    QDir().mkpath(home.filePath("applications"));
    QFile entry(home.filePath("applications/chromium.desktop"));
    if (!entry.open(QIODevice::WriteOnly))
        return 1;
    entry.write("[Desktop Entry]\nType=Application\nName=Chromium\nStartupWMClass=chromium\nExec=chromium "
                + chromiumArguments().join(' ').toUtf8() + " %U\n");
    entry.close();
    PrivateDesktop desktop{DesktopOptions()};
    if (!desktop.isReady())
        return missingPrerequisiteExit(desktop.errorString());
    g_server = &desktop.server();
    // After the window manager, which finds its themes through the same folders.
    qputenv("XDG_DATA_DIRS", home.path().toUtf8());
    qputenv("XDG_DATA_HOME", home.filePath("none").toUtf8());
    QGuiApplication app(argc, argv);
    TestX11ChromiumSetup test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_x11chromiumsetup.moc"
