#include "Prerequisite.h"
#include "TestPaths.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <signal.h>

// The real application where X is missing or not Qt's platform: Qt's
// offscreen platform with and without an X display, and a Wayland session
// (weston's headless backend). Each launch starts, shows its home window,
// says once what it lacks, and quits on SIGTERM.
class TestSessionLaunch : public QObject {
    Q_OBJECT

    QTemporaryDir m_root;
    QProcess m_weston;

    QString path(const QString& name) const { return m_root.filePath(name); }

    QProcessEnvironment environment(const QString& run) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VIMSEL_DATA_DIR"), path(run + QStringLiteral("/data")));
        // Beside other runs of the program: a free port.
        env.insert(QStringLiteral("VIMSEL_LIBRARY_PORT"), QStringLiteral("0"));
        env.insert(QStringLiteral("VIMSEL_CONFIG_DIR"), path(run + QStringLiteral("/config")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), path(QStringLiteral("run")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), path(run + QStringLiteral("/share")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), path(run + QStringLiteral("/config")));
        env.insert(QStringLiteral("HOME"), path(run));
        env.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=") + path(QStringLiteral("nobus")));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.remove(QStringLiteral("XDG_SESSION_TYPE"));
        return env;
    }

    QString log(const QString& run) const
    {
        QFile file(path(run + QStringLiteral("/data/diagnostics.log")));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // Starts the app, waits for its window, then quits it with SIGTERM.
    void launchAndQuit(const QString& run, const QProcessEnvironment& env)
    {
        QProcess app;
        app.setProcessEnvironment(env);
        app.setProcessChannelMode(QProcess::ForwardedChannels);
        app.start(vimsel::test::builtFile("VIMSEL_BINARY"), {});
        QVERIFY(app.waitForStarted(10000));
        QTRY_VERIFY_WITH_TIMEOUT(log(run).contains(QStringLiteral("welcome: window shown")) || app.state() != QProcess::Running,
                                 30000);
        QCOMPARE(app.state(), QProcess::Running);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(path(run + QStringLiteral("/data/running"))), 20000);
        ::kill(pid_t(app.processId()), SIGTERM);
        QVERIFY(app.waitForFinished(20000));
        QCOMPARE(app.exitStatus(), QProcess::NormalExit);
        QCOMPARE(app.exitCode(), 0);
        QVERIFY(!QFile::exists(path(run + QStringLiteral("/data/running"))));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(QDir().mkpath(path(QStringLiteral("run"))));
        QVERIFY(QFile::setPermissions(path(QStringLiteral("run")),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }

    void cleanupTestCase()
    {
        if (m_weston.state() != QProcess::NotRunning) {
            m_weston.terminate();
            if (!m_weston.waitForFinished(5000))
                m_weston.kill();
        }
    }

    // Qt's offscreen platform hands out no X connection even where a display
    // is: what works through Qt's connection stays unavailable, the rest
    // reaches the display.
    void offscreenWithDisplay()
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            VIMSEL_MISSING_PREREQUISITE("needs an X server (run under scripts/with-own-display)");
        QProcessEnvironment env = environment(QStringLiteral("offscreen"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        launchAndQuit(QStringLiteral("offscreen"), env);
        const QString lines = log(QStringLiteral("offscreen"));
        QVERIFY2(lines.contains(QStringLiteral("launch: no X connection for the drag watch, overlay shaping;")),
                 qPrintable(lines));
        QCOMPARE(lines.count(QStringLiteral("launch: no X connection")), 1);
        QVERIFY(lines.contains(QStringLiteral("hotkey tap started")));
    }

    void offscreenWithoutDisplay()
    {
        QProcessEnvironment env = environment(QStringLiteral("nodisplay"));
        env.remove(QStringLiteral("DISPLAY"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        launchAndQuit(QStringLiteral("nodisplay"), env);
        const QString lines = log(QStringLiteral("nodisplay"));
        QVERIFY2(lines.contains(QStringLiteral("launch: no X connection for the front app, screen capture, the window "
                                               "list, the tray host, the drag watch, overlay shaping;")),
                 qPrintable(lines));
        QCOMPARE(lines.count(QStringLiteral("launch: no X connection")), 1);
        QCOMPARE(lines.count(QStringLiteral("hotkeys: the key watch is unavailable: No X11 session")), 1);
    }

    void wayland()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("weston")).isEmpty())
            VIMSEL_MISSING_PREREQUISITE("needs weston (scripts/install-deps)");
        const QString socket = QStringLiteral("wayland-vimsel-test");
        m_weston.setProcessEnvironment(environment(QStringLiteral("weston")));
        m_weston.setProcessChannelMode(QProcess::MergedChannels);
        m_weston.setStandardOutputFile(QProcess::nullDevice());
        m_weston.start(QStringLiteral("weston"), {QStringLiteral("--backend=headless-backend.so"),
                                                  QStringLiteral("--socket=") + socket, QStringLiteral("--idle-time=0")});
        QVERIFY(m_weston.waitForStarted(10000));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(path(QStringLiteral("run/")) + socket), 20000);

        QProcessEnvironment env = environment(QStringLiteral("wayland"));
        env.remove(QStringLiteral("DISPLAY"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
        env.insert(QStringLiteral("WAYLAND_DISPLAY"), socket);
        env.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
        // Weston's headless backend has no seat, on which Qt 6.4's own
        // Wayland input method aborts: the app chooses another itself.
        env.remove(QStringLiteral("QT_IM_MODULE"));
        launchAndQuit(QStringLiteral("wayland"), env);
        const QString lines = log(QStringLiteral("wayland"));
        QCOMPARE(lines.count(QStringLiteral("launch: the Wayland compositor offers no seat")), 1);
        QVERIFY2(lines.contains(QStringLiteral("hotkeys: the key watch is unavailable: Dictation keys need an X11 session")),
                 qPrintable(lines));
        QVERIFY(lines.contains(QStringLiteral("launch: the desktop has no system tray; showing the home window")));
        QCOMPARE(lines.count(QStringLiteral("launch: no X connection")), 1);
    }
};

QTEST_GUILESS_MAIN(TestSessionLaunch)
#include "tst_sessionlaunch.moc"
