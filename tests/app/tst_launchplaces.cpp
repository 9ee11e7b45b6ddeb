#include "Prerequisite.h"
#include "TestPaths.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

// Every path the real application opens in its data, config and icon
// folders, found by tracing a launch, takes a FIFO, a link and an oversize
// file in turn: the launch gets through, no link's target changes, and
// SIGTERM quits.
class TestLaunchPlaces : public QObject {
    Q_OBJECT

    QTemporaryDir m_root;
    // The folders after one clean launch: each odd launch starts from a copy.
    QString m_pristine;
    QStringList m_places;

    static QProcessEnvironment environment(const QString& root)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VIMSEL_DATA_DIR"), root + QStringLiteral("/data"));
        env.insert(QStringLiteral("VIMSEL_CONFIG_DIR"), root + QStringLiteral("/config"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), root + QStringLiteral("/run"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), root + QStringLiteral("/share"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), root + QStringLiteral("/config"));
        env.insert(QStringLiteral("HOME"), root);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=") + root + QStringLiteral("/nobus"));
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        return env;
    }

    static bool copyTree(const QString& from, const QString& to)
    {
        QDirIterator it(from, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        if (!QDir().mkpath(to))
            return false;
        while (it.hasNext()) {
            const QString source = it.next();
            const QString target = to + source.mid(from.size());
            const QFileInfo info(source);
            if (info.isSymLink())
                continue;
            if (info.isDir()) {
                if (!QDir().mkpath(target))
                    return false;
            } else if (info.isFile() && !QFile::copy(source, target)) {
                return false;
            }
        }
        return true;
    }

    // A launch under way in its own folders.
    struct Launch {
        QString root;
        QString place;
        QString kind;
        std::unique_ptr<QProcess> app;
        QElapsedTimer started;
        bool quitSent = false;
    };

    static QString runningMarker(const QString& root) { return root + QStringLiteral("/data/running"); }

    // The marker is written once the launch has loaded every stored file.
    static bool launched(const QString& root)
    {
        struct stat info {};
        return ::lstat(QFile::encodeName(runningMarker(root)).constData(), &info) == 0 && S_ISREG(info.st_mode);
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("strace")).isEmpty())
            VIMSEL_MISSING_PREREQUISITE("needs strace (scripts/install-deps)");
        m_pristine = m_root.filePath(QStringLiteral("pristine"));
        QVERIFY(QDir().mkpath(m_pristine + QStringLiteral("/run")));
        QVERIFY(QFile::setPermissions(m_pristine + QStringLiteral("/run"),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

        // A leftover of a run killed mid-duck: read only when it is there.
        QVERIFY(QDir().mkpath(m_pristine + QStringLiteral("/data")));
        QFile ducking(m_pristine + QStringLiteral("/data/ducking.json"));
        QVERIFY(ducking.open(QIODevice::WriteOnly));
        ducking.write(R"({"streams":[]})");
        ducking.close();

        // One launch and one quit, traced: every file it opens.
        const QString trace = m_root.filePath(QStringLiteral("trace.txt"));
        QProcess app;
        app.setProcessEnvironment(environment(m_pristine));
        app.setProcessChannelMode(QProcess::ForwardedChannels);
        app.start(QStringLiteral("strace"), {QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("-e"),
                                             QStringLiteral("trace=open,openat,creat,execve"), QStringLiteral("-o"), trace,
                                             vimsel::test::builtFile("VIMSEL_BINARY")});
        QVERIFY(app.waitForStarted(10000));
        QTRY_VERIFY_WITH_TIMEOUT(launched(m_pristine), 60000);
        // The launch finishes its delayed work (the welcome window, the
        // morning brief's first check) before it is asked to quit.
        QTest::qWait(4000);
        QFile log(m_pristine + QStringLiteral("/data/diagnostics.log"));
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QRegularExpressionMatch pid = QRegularExpression(QStringLiteral(" pid=(\\d+) ")).match(QString::fromUtf8(log.readAll()));
        QVERIFY2(pid.hasMatch(), "no pid in the log");
        QVERIFY(::kill(pid_t(pid.captured(1).toLongLong()), SIGTERM) == 0);
        QVERIFY(app.waitForFinished(30000));

        QFile traced(trace);
        QVERIFY(traced.open(QIODevice::ReadOnly));
        const QRegularExpression opened(QStringLiteral("open(?:at)?\\((?:AT_FDCWD, )?\"([^\"]+)\", ([A-Z_|]+)"));
        const QRegularExpression temporary(QStringLiteral("\\.[A-Za-z0-9]{6}$"));
        const QRegularExpression executed(QStringLiteral("^(\\d+) +execve\\("));
        // The app's own opens: not those of the programs it starts.
        QString main;
        QSet<QString> children;
        QSet<QString> places;
        for (const QString& line : QString::fromUtf8(traced.readAll()).split(u'\n')) {
            const QString thread = line.section(u' ', 0, 0);
            if (const QRegularExpressionMatch exec = executed.match(line); exec.hasMatch()) {
                if (main.isEmpty())
                    main = thread;
                else if (thread != main)
                    children.insert(thread);
                continue;
            }
            if (children.contains(thread))
                continue;
            const QRegularExpressionMatch match = opened.match(line);
            if (!match.hasMatch() || match.captured(2).contains(QLatin1String("O_DIRECTORY")))
                continue;
            const QString path = QDir::cleanPath(match.captured(1));
            if (!path.startsWith(m_pristine + u'/') || temporary.match(path).hasMatch()
                || path.contains(QLatin1String("/.write-check-")))
                continue;
            const QString relative = path.mid(m_pristine.size() + 1);
            if (!relative.startsWith(QLatin1String("data/")) && !relative.startsWith(QLatin1String("config/"))
                && !relative.startsWith(QLatin1String("share/")))
                continue;
            if (QFileInfo(path).isDir())
                continue;
            places.insert(relative);
        }
        m_places = places.values();
        m_places.sort();
        for (const char* expected : {"data/settings.json", "config/preferences.conf", "data/ducking.json",
                                     "share/icons/hicolor/scalable/apps/vimsel.svg"})
            QVERIFY2(m_places.contains(QLatin1String(expected)), qPrintable(expected + (": " + m_places.join(u' '))));
        QFile::remove(runningMarker(m_pristine));
        QFile::remove(m_pristine + QStringLiteral("/run/vimsel/instance"));
    }

    void oddEntryAtEachPlace()
    {
        QVERIFY(!m_places.isEmpty());
        // Each launch in its own copy; a few at once.
        QList<std::pair<QString, QString>> todo;
        for (const QString& place : std::as_const(m_places))
            for (const QString& kind : {QStringLiteral("fifo"), QStringLiteral("link"), QStringLiteral("oversize")})
                todo.append({place, kind});
        const int parallel = 6;
        QList<Launch*> running;
        QStringList failures;
        int made = 0;
        auto finish = [&failures](Launch& launch, const QString& problem) {
            failures << launch.place + QStringLiteral(" as a ") + launch.kind + QStringLiteral(": ") + problem;
        };
        while (!todo.isEmpty() || !running.isEmpty()) {
            while (running.size() < parallel && !todo.isEmpty()) {
                auto* launch = new Launch;
                std::tie(launch->place, launch->kind) = todo.takeFirst();
                launch->root = m_root.filePath(QStringLiteral("odd%1").arg(++made));
                QVERIFY(copyTree(m_pristine, launch->root));
                QVERIFY(QFile::setPermissions(launch->root + QStringLiteral("/run"),
                                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
                const QString path = launch->root + u'/' + launch->place;
                QFile::remove(path);
                QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
                const QByteArray name = QFile::encodeName(path);
                if (launch->kind == QLatin1String("fifo")) {
                    QVERIFY(::mkfifo(name.constData(), 0600) == 0);
                } else if (launch->kind == QLatin1String("link")) {
                    QFile target(launch->root + QStringLiteral("/target"));
                    QVERIFY(target.open(QIODevice::WriteOnly));
                    target.write("theirs");
                    target.close();
                    QVERIFY(QFile::link(target.fileName(), path));
                } else {
                    QFile big(path);
                    QVERIFY(big.open(QIODevice::WriteOnly));
                    QVERIFY(big.resize(qint64(1) << 30));
                }
                launch->app = std::make_unique<QProcess>();
                launch->app->setProcessEnvironment(environment(launch->root));
                launch->app->setProcessChannelMode(QProcess::ForwardedErrorChannel);
                launch->app->setStandardOutputFile(QProcess::nullDevice());
                launch->app->start(vimsel::test::builtFile("VIMSEL_BINARY"), {});
                QVERIFY(launch->app->waitForStarted(10000));
                launch->started.start();
                running.append(launch);
            }
            QTest::qWait(200);
            for (qsizetype i = running.size() - 1; i >= 0; --i) {
                Launch& launch = *running[i];
                bool done = false;
                if (launch.app->state() == QProcess::NotRunning) {
                    if (!launch.quitSent)
                        finish(launch, QStringLiteral("ended by itself (exit %1)").arg(launch.app->exitCode()));
                    else if (launch.app->exitStatus() != QProcess::NormalExit || launch.app->exitCode() != 0)
                        finish(launch, QStringLiteral("quit with %1").arg(launch.app->exitCode()));
                    if (launch.kind == QLatin1String("link")) {
                        QFile target(launch.root + QStringLiteral("/target"));
                        if (!target.open(QIODevice::ReadOnly) || target.readAll() != "theirs")
                            finish(launch, QStringLiteral("the link's target changed"));
                    }
                    done = true;
                } else if (!launch.quitSent && launched(launch.root)) {
                    ::kill(pid_t(launch.app->processId()), SIGTERM);
                    launch.quitSent = true;
                    launch.started.restart();
                } else if (launch.started.elapsed() > 40000) {
                    finish(launch, launch.quitSent ? QStringLiteral("ignored SIGTERM") : QStringLiteral("hung at launch"));
                    launch.app->kill();
                    launch.app->waitForFinished(5000);
                    done = true;
                }
                if (done) {
                    QDir(launch.root).removeRecursively();
                    delete running.takeAt(i);
                }
            }
        }
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n')));
    }
};

QTEST_GUILESS_MAIN(TestLaunchPlaces)
#include "tst_launchplaces.moc"
