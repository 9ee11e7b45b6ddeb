// What the shell costs when nothing happens: launched as a new user
// launches it (a home of its own), its first windows closed, then left alone;
// beside a bare Qt Quick application with one hidden window (the floor)
// idling over the same time, on a private desktop with a window manager,
// without and then with a compositor. Also counts the restacks the root
// window sees meanwhile.
//
//   build/bench/bench_idle [seconds]      (20 unless given)
//
// Targets: the shell at most 1 % of a core, and at most 1.5 times the floor.

#include "LaunchedShell.h"
#include "ResultLine.h"
#include "PrivateDesktop.h"
#include "RootRestacks.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QTest>

#include <cstdio>
#include <string>

namespace {

using vimsel::test::LaunchedShell;

int runFloor(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QQmlApplicationEngine engine;
    engine.loadData("import QtQuick\nWindow { visible: false; width: 240; height: 120 }");
    if (engine.rootObjects().isEmpty())
        return 1;
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}

struct Cost {
    double ticks = 0; // seconds, whole clock ticks, every thread
    double threads = 0; // seconds, to the nanosecond, threads still running
};

Cost costOf(qint64 pid)
{
    return {LaunchedShell::cpuSeconds(pid), LaunchedShell::runningThreadsSeconds(pid)};
}

// Shares of one core over `wall` seconds, in per cent.
double share(double seconds, double wall)
{
    return wall > 0 ? 100 * seconds / wall : 0;
}

bool measure(const char* desktop, int seconds)
{
    LaunchedShell shell(QStringLiteral(VIMSEL_BINARY));
    if (!shell.start()) {
        std::printf("%s\n", qPrintable(shell.errorString()));
        return false;
    }
    // The windows a new user first sees, closed as their close buttons do.
    if (!shell.closeFirstWindows()) {
        std::printf("%s\n", qPrintable(shell.errorString()));
        return false;
    }

    QProcess floor;
    floor.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--floor")});
    if (!QTest::qWaitFor([&] { return floor.canReadLine() && floor.readLine() == "ready\n"; }, 30000)) {
        std::printf("the floor did not start\n");
        return false;
    }

    vimsel::test::RootRestacks restacks;
    restacks.take();
    const Cost shellBefore = costOf(shell.pid()), floorBefore = costOf(floor.processId());
    QElapsedTimer wall;
    wall.start();
    QTest::qWait(seconds * 1000);
    const double elapsed = double(wall.nsecsElapsed()) / 1e9;
    const Cost shellAfter = costOf(shell.pid()), floorAfter = costOf(floor.processId());
    const qsizetype restacked = restacks.take().size();
    floor.kill();
    floor.waitForFinished(5000);

    const double ours = share(shellAfter.threads - shellBefore.threads, elapsed);
    const double bare = share(floorAfter.threads - floorBefore.threads, elapsed);
    const QByteArray ratio = bare > 0 ? QByteArray::number(ours / bare, 'f', 2) : QByteArrayLiteral("n/a");
    std::printf("%-16s shell %6.3f %% of a core (ticks %6.3f %%)   floor %6.3f %% (ticks %6.3f %%)   ratio %s   "
                "root restacks %lld in %d s   (target: shell <= 1 %%, ratio <= 1.5)\n",
                desktop, ours, share(shellAfter.ticks - shellBefore.ticks, elapsed), bare,
                share(floorAfter.ticks - floorBefore.ticks, elapsed), ratio.constData(),
                static_cast<long long>(restacked), seconds);
    vimsel::bench::printResult((std::string("idle shell, ") + desktop).c_str(), ours, 0,
                               vimsel::bench::Target::limit(1), "% of a core");
    vimsel::bench::printResult((std::string("idle shell beside a bare window, ") + desktop).c_str(), ours, bare,
                               vimsel::bench::Target::ratio(1.5), "% of a core");
    std::fflush(stdout);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && QByteArray(argv[1]) == "--floor")
        return runFloor(argc, argv);
    const int seconds = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 20;

    vimsel::bench::PrivateDesktop desktop;
    if (!desktop.start(true))
        return 1;
    QCoreApplication app(argc, argv);
    if (!measure("no compositor", seconds))
        return 1;
    if (!desktop.x().startCompositor()) {
        std::printf("no compositor: %s\n", qPrintable(desktop.x().errorString()));
        return 1;
    }
    if (!measure("with xcompmgr", seconds))
        return 1;
    return 0;
}
