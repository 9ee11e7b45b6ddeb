// Cold start to the tray icon, and idle resident memory after start-up, of
// the shell beside the same figures of a minimal Qt Quick application (the
// floor). Each run is a fresh process; the figures are medians.
//
//   xvfb-run -a build/bench/bench_shellstartup [runs]
//
// Targets: start-up and idle memory each at most twice the floor's.

#include "ResultLine.h"

#include "app/AppDelegate.h"
#include "app/ShellComposition.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <cstdio>

Q_IMPORT_QML_PLUGIN(Vimsel_AppPlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_KitPlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_SettingsUiPlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_SpeechPlugin)

namespace {

constexpr int idleMs = 3000;

long residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return -1;
}

void say(const char* line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

void reportIdleThenQuit(std::function<void()> quit)
{
    QTimer::singleShot(idleMs, [quit] {
        std::printf("rss %ld\n", residentKiB());
        std::fflush(stdout);
        quit();
    });
}

int runShell(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vimsel"));
    QApplication::setQuitOnLastWindowClosed(false);
    vimsel::ShellComposition composition;
    vimsel::AppDelegate delegate(composition.services());
    composition.attach(delegate);
    QObject::connect(&delegate, &vimsel::AppDelegate::quitReady, &app, &QApplication::quit,
                     Qt::QueuedConnection);
    QTimer::singleShot(0, &delegate, [&delegate] {
        delegate.applicationDidFinishLaunching();
        // The tray item and its image are in place once launching finished.
        say(delegate.statusItem() ? "ready" : "no tray item");
        reportIdleThenQuit([&delegate] { delegate.requestQuit(); });
    });
    return app.exec();
}

int runFloor(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QQmlApplicationEngine engine;
    engine.loadData("import QtQuick\nWindow { visible: true; width: 240; height: 120\n"
                    "  Rectangle { anchors.fill: parent; color: \"#ff6a2b\" } }");
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().value(0));
    if (!window)
        return 1;
    QObject::connect(window, &QQuickWindow::frameSwapped, &app, [] {
        static bool once = false;
        if (once)
            return;
        once = true;
        say("ready");
        reportIdleThenQuit([] { QCoreApplication::quit(); });
    });
    return app.exec();
}

struct Sample {
    double startMs = 0;
    long rssKiB = 0;
};

Sample measure(const QString& mode, const QProcessEnvironment& env)
{
    QProcess child;
    child.setProcessEnvironment(env);
    Sample sample;
    QElapsedTimer clock;
    clock.start();
    child.start(QCoreApplication::applicationFilePath(), {mode});
    QByteArray out;
    while (child.waitForReadyRead(30000)) {
        out += child.readAllStandardOutput();
        if (sample.startMs == 0 && out.contains("ready\n"))
            sample.startMs = double(clock.nsecsElapsed()) / 1e6;
        if (out.contains("rss "))
            break;
    }
    child.waitForFinished(30000);
    out += child.readAllStandardOutput();
    const qsizetype at = out.indexOf("rss ");
    if (at >= 0)
        sample.rssKiB = out.mid(at + 4).split('\n').first().toLong();
    return sample;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && QByteArray(argv[1]) == "--shell")
        return runShell(argc, argv);
    if (argc > 1 && QByteArray(argv[1]) == "--floor")
        return runFloor(argc, argv);

    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 5;
    QTemporaryDir root;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"data", "config", "run", "share"})
        QDir().mkpath(root.filePath(QString::fromLatin1(name)));
    QFile::setPermissions(root.filePath(QStringLiteral("run")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile settings(root.filePath(QStringLiteral("data/settings.json")));
    if (settings.open(QIODevice::WriteOnly))
        settings.write(R"({"hasCompletedOnboarding": true})");
    settings.close();
    env.insert(QStringLiteral("VIMSEL_DATA_DIR"), root.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("VIMSEL_CONFIG_DIR"), root.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), root.filePath(QStringLiteral("run")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), root.filePath(QStringLiteral("share")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), root.filePath(QStringLiteral("config")));

    QList<double> shellStart, floorStart, shellRss, floorRss;
    for (int i = 0; i < runs; ++i) {
        const Sample floor = measure(QStringLiteral("--floor"), env);
        const Sample shell = measure(QStringLiteral("--shell"), env);
        floorStart << floor.startMs;
        floorRss << double(floor.rssKiB);
        shellStart << shell.startMs;
        shellRss << double(shell.rssKiB);
    }
    const double start = median(shellStart), startFloor = median(floorStart);
    const double rss = median(shellRss), rssFloor = median(floorRss);
    std::printf("cold start to tray icon   shell %7.1f ms   floor %7.1f ms   ratio %.2f (target <= 2)\n",
                start, startFloor, startFloor > 0 ? start / startFloor : 0);
    vimsel::bench::printResult("cold start to tray icon", start, startFloor, vimsel::bench::Target::ratio(2.0));
    std::printf("idle resident memory      shell %7.1f MiB  floor %7.1f MiB  ratio %.2f (target <= 2)\n",
                rss / 1024, rssFloor / 1024, rssFloor > 0 ? rss / rssFloor : 0);
    vimsel::bench::printResult("idle resident memory", rss / 1024, rssFloor / 1024, vimsel::bench::Target::ratio(2.0),
                               "MiB");
    return 0;
}
