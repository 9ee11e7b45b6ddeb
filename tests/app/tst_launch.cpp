#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <signal.h>

// The real application under a real X server: one instance per user, links
// from a second launch, and the quit path on SIGTERM.
class TestLaunch : public QObject {
    Q_OBJECT

    QTemporaryDir m_root;

    QString path(const QString& name) const { return m_root.filePath(name); }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VIMSEL_DATA_DIR"), path(QStringLiteral("data")));
        env.insert(QStringLiteral("VIMSEL_CONFIG_DIR"), path(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), path(QStringLiteral("run")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), path(QStringLiteral("share")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("config")));
        env.insert(QStringLiteral("HOME"), m_root.path());
        env.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
        // No keyring or session bus of the user's is reached.
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=") + path(QStringLiteral("nobus")));
        return env;
    }

    QString log() const
    {
        QFile file(path(QStringLiteral("data/diagnostics.log")));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    void start(QProcess& app)
    {
        app.setProcessEnvironment(environment());
        app.setProcessChannelMode(QProcess::ForwardedChannels);
        app.start(QStringLiteral(VIMSEL_BINARY), {});
        QVERIFY(app.waitForStarted(10000));
    }

    static int launchAgain(const QProcessEnvironment& env, const QStringList& arguments)
    {
        QProcess second;
        second.setProcessEnvironment(env);
        second.setProcessChannelMode(QProcess::ForwardedChannels);
        second.start(QStringLiteral(VIMSEL_BINARY), arguments);
        if (!second.waitForFinished(20000)) {
            second.kill();
            return -1;
        }
        return second.exitStatus() == QProcess::NormalExit ? second.exitCode() : -2;
    }

    static void quit(QProcess& app)
    {
        ::kill(pid_t(app.processId()), SIGTERM);
        QVERIFY(app.waitForFinished(20000));
        QCOMPARE(app.exitStatus(), QProcess::NormalExit);
        QCOMPARE(app.exitCode(), 0);
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            QSKIP("needs an X server (run under xvfb-run)");
        QVERIFY(QDir().mkpath(path(QStringLiteral("run"))));
        QVERIFY(QFile::setPermissions(path(QStringLiteral("run")),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QVERIFY(QDir().mkpath(path(QStringLiteral("data"))));
        QFile settings(path(QStringLiteral("data/settings.json")));
        QVERIFY(settings.open(QIODevice::WriteOnly));
        settings.write(R"({"hasCompletedOnboarding": true})");
    }

    void linkFromSecondLaunchThenCleanQuit()
    {
        QProcess app;
        start(app);
        QTRY_VERIFY_WITH_TIMEOUT(log().contains(QStringLiteral("hotkey tap")), 20000);
        // The composed app watches keys on the X server it runs on.
        QVERIFY(log().contains(QStringLiteral("hotkey tap started")));
        QVERIFY(QFile::exists(path(QStringLiteral("data/running"))));
        QVERIFY(QFile::exists(path(QStringLiteral("run/vimsel/instance"))));
        QVERIFY(QFile::exists(path(QStringLiteral("share/applications/vimsel.desktop"))));

        const QString link = QStringLiteral("vimsel://meetings/6F9619FF-8B86-D011-B42D-00C04FC964FF");
        QCOMPARE(launchAgain(environment(), {link}), 0);
        QTRY_VERIFY_WITH_TIMEOUT(log().contains(QStringLiteral("links: opening a meeting link")), 10000);
        // A malformed link is refused with one line and nothing else.
        QCOMPARE(launchAgain(environment(), {QStringLiteral("vimsel://settings?x=1")}), 0);
        QTRY_VERIFY_WITH_TIMEOUT(log().contains(QStringLiteral("links: ignored a link (unknown host)")), 10000);
        QVERIFY(!log().contains(QStringLiteral("vimsel://")));
        QCOMPARE(app.state(), QProcess::Running);

        quit(app);
        QVERIFY(!QFile::exists(path(QStringLiteral("data/running"))));
        QVERIFY(QFile::exists(path(QStringLiteral("data/settings.json"))));
        QVERIFY(!log().contains(QStringLiteral("didn't quit cleanly")));

        // The next launch finds the clean exit: no unclean-exit line, no card due.
        QProcess next;
        start(next);
        QTRY_VERIFY_WITH_TIMEOUT(log().count(QStringLiteral("launch: started")) == 2, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(log().count(QStringLiteral("hotkey tap failed")) +
                                         log().count(QStringLiteral("hotkey tap started")) ==
                                     2,
                                 20000);
        QVERIFY(!log().contains(QStringLiteral("didn't quit cleanly")));
        quit(next);
    }

    void killedRunIsNoticed()
    {
        QProcess app;
        start(app);
        QTRY_VERIFY_WITH_TIMEOUT(log().count(QStringLiteral("launch: started")) == 3, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(path(QStringLiteral("data/running"))), 20000);
        app.kill();
        QVERIFY(app.waitForFinished(10000));
        QProcess next;
        start(next);
        QTRY_VERIFY_WITH_TIMEOUT(log().contains(QStringLiteral("launch: the previous run didn't quit cleanly")), 20000);
        quit(next);
    }
};

QTEST_GUILESS_MAIN(TestLaunch)
#include "tst_launch.moc"
