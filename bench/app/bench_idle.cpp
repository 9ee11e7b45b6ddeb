// What the shell costs when nothing happens: launched as a new user
// launches it (a home of its own, a sound server of its own), then left
// alone; on a private desktop with a window manager, without and then with
// a compositor. Four cases each time (the fourth below):
// - its first windows closed, beside a bare Qt Quick application with one
//   hidden window (the floor) idling over the same time;
// - its first windows closed while the pointer moves four times a second
//   (XTest steps of 40 px to and fro, as a mouse moves it), beside the
//   hidden window following the pointer the cheapest way (XInput2 raw
//   motion on the root, the pointer's place asked once a batch);
// - the home window left open (a desktop without a tray keeps it up, its
//   mark's caret blinking), beside a bare Qt Quick window of the same size
//   blinking a caret. What the open window adds to the first case is set
//   beside what the blinking window adds to the hidden one.
// Also counts the wake-ups of every thread (voluntary context switches,
// each beside the floor's), and what idle must not do: the restacks the
// root window sees, the connections the sound server sees, and the
// wake-ups of the network watch's thread, and the sound-server and
// session-bus connections made with Settings open.
//
//   build/bench/bench_idle [seconds] [pointer]
//
// 20 s a case unless given, 3 in the check; with `pointer`, only the case
// of the pointer moving, without and with a compositor.
//
// Targets: the shell with its windows closed at most 1 % of a core and at
// most 1.5 times its floor, no periodic wake-up (at most one every 10 s),
// with the pointer moving at most 1.5 times the following floor's
// wake-ups and share of a core, the home window's blink at most 1.5 times the bare window's, no
// sound-server or session-bus connection and no network-watch wake-up.
// With its windows closed the count starts once the shell has not woken
// for 3 s (at most 30 s after the windows closed): what the launch still
// does (the calendar's connection and views, the session bus's replies,
// the settings saved when the first windows close) is not idle, and what
// wakes more often than every 3 s keeps it from settling and is counted.
//
// Wake-ups with its windows closed and the pointer still, as last
// measured (20 s each, no compositor and xcompmgr alike, load 25-37): none
// a second against the hidden window's none. No ratio says anything beside
// a floor that sleeps: those lines hold ours to at most 0.1 wake-ups a
// second (0.01 % of a core) and read "both asleep", or "floor asleep, ours
// awake" and missed above that. The pointer watch hears other programs'
// warps from the server's RECORD of the motion it delivers, and asks for
// the pointer's place once as that record starts; before, it asked every
// 800 ms while the companion cursor followed the pointer (2.0-2.6 wake-ups
// a second, all of them its thread's). What else woke before is gone: the
// meeting countdown's calendar read every 20 s (now one timer to two
// minutes before the next meeting, and the calendars' change notices), the
// routine runner's look every minute (now one timer to the next routine's
// time, none without one) and the launch's tail. 90 s of a settled shell
// under strace showed no other thread waking but the pool's idle ones,
// ending 30 s after their last work.
// With the pointer moving the target is missed while the companion cursor
// follows it, as the settings ask by default. It springs after each move,
// and from a 40 px step it takes 0.27 s to rest within half a pixel, more
// than the 0.25 s between moves, so it steps once a refresh (60 a second)
// all the while: the steps alone are 8 times the following floor's 7.4
// wake-ups a second, and 1.5 times the floor would leave 11. As last
// measured (20 s each, three runs, load 22-37): 272-278 wake-ups a second
// against the floor's 7.8-7.9 (34-35x) and 1.0 % of a core against 0.03 %
// (33-34x) without a compositor; 304-315 against 7.6-8.0 (38-41x) and
// 1.0-1.2 % against 0.03 % (32-35x) with xcompmgr. The main thread (about
// 165 a second, under three a step: the step's timer, the window's move
// answered by its configure notice, on which Qt asks the server for the
// window's place) and Qt's X event reader (about 110, under two a step)
// wake for it; the pointer watch's thread wakes about twice a move (raw
// motion, the record), as the floor does. Its body is drawn in a window
// of its own, as small as the body, and a step only
// moves that window: at rest it draws nothing, and moving it draws about
// once in twenty steps. Before (same case, three runs, load 14-27): the body
// was drawn on the full-screen ink stage, redrawn at each step with its
// pointer place asked of the server each frame: 5837-5940 wake-ups a
// second (739-762x) and 63.6-70.5 % of a core without a compositor,
// 3132-3184 (392-411x) and 34.7-40.1 % with xcompmgr, most of them the
// GL rasteriser's threads drawing the screen-sized stage. With its own
// window but before the overlay shaping kept the root's notices of its
// children from Qt (which took each for the screens changing and asked
// the server about nine questions, 501 replies waited for in 628 requests
// at 55 steps a second): 1226-1310 (153-193x) and 2.2-2.9 % (65-72x)
// without a compositor, 1225-1364 (153-184x) and 2.3-3.0 % (66-75x) with
// xcompmgr (load 9-17).
// The store's save thread wakes only to save settings.json (its file and
// folder flushed: several wake-ups each), in the launch's tail (at launch,
// when the first windows close, once more about 20 s after launch), so as
// often in a short run as in a long one, and never once settled.
//
// A fourth case opens Settings from the home window (Ctrl+,), asks its
// search for the Permissions page and closes the home window: no
// sound-server and no session-bus connection in 10 s (the issue's figures
// before: 30 and 11 in 30 s, a recheck every 1.5 s with connections of
// its own). Its wake-ups are a shown window's and are not judged.
//
// Beside its floor, as measured (20 s, with and without a compositor): 0.0
// % of a core against the bare hidden window's 0.0, both asleep; the 1 %
// limit is met.
// Counted 2 s after the windows closed it was 0.1 %, 2 ticks of the 10 ms
// clock, the main thread's and Qt's X event reader's. A thread that ends
// during the count takes its time with it and counts nothing.

#include "LaunchedShell.h"
#include "PrivateDesktop.h"
#include "PulseClients.h"
#include "PulseFixture.h"
#include "ResultLine.h"
#include "RootRestacks.h"
#include "TestPaths.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QQmlApplicationEngine>
#include <QSocketNotifier>
#include <QTest>
#include <QTimer>

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>

namespace {

using vimsel::test::LaunchedShell;

const char* const hiddenFloor = "import QtQuick\nWindow { visible: false; width: 240; height: 120 }";
// The home window's size and paper, a caret of the mark's size blinking at
// its pace (on 0.53 s, off 0.53 s).
const char* const blinkingFloor = R"(import QtQuick
Window {
    visible: true; width: 420; height: 640; color: "#f7f4ee"
    Rectangle {
        id: caret
        x: 37; y: 31; width: 3; height: 18; color: "#1c1b1f"
    }
    Timer { interval: 530; repeat: true; running: true; onTriggered: caret.visible = !caret.visible }
})";

// The hidden window following the pointer the cheapest way: XInput2 raw
// motion on the root, read on the main loop, the pointer's place asked
// once for each batch.
int runFollowingFloor(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QQmlApplicationEngine engine;
    engine.loadData(hiddenFloor);
    Display* display = XOpenDisplay(nullptr);
    int opcode = 0, event = 0, error = 0, major = 2, minor = 2;
    if (engine.rootObjects().isEmpty() || !display
        || !XQueryExtension(display, "XInputExtension", &opcode, &event, &error)
        || XIQueryVersion(display, &major, &minor) != Success)
        return 1;
    unsigned char raw[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(raw, XI_RawMotion);
    XIEventMask mask{XIAllMasterDevices, int(sizeof raw), raw};
    XISelectEvents(display, DefaultRootWindow(display), &mask, 1);
    XFlush(display);
    QSocketNotifier notifier(ConnectionNumber(display), QSocketNotifier::Read);
    QPoint pointer;
    QObject::connect(&notifier, &QSocketNotifier::activated, &app, [&] {
        bool moved = false;
        while (XPending(display)) {
            XEvent next;
            XNextEvent(display, &next);
            moved = moved || (next.xcookie.type == GenericEvent && next.xcookie.extension == opcode);
        }
        Window root = 0, child = 0;
        int x = 0, y = 0, windowX = 0, windowY = 0;
        unsigned buttons = 0;
        if (moved && XQueryPointer(display, DefaultRootWindow(display), &root, &child, &x, &y, &windowX, &windowY,
                                   &buttons))
            pointer = QPoint(x, y);
    });
    std::printf("ready\n");
    std::fflush(stdout);
    const int code = app.exec();
    XCloseDisplay(display);
    return code;
}

int runFloor(int argc, char** argv, const char* scene)
{
    QGuiApplication app(argc, argv);
    QQmlApplicationEngine engine;
    engine.loadData(scene);
    if (engine.rootObjects().isEmpty())
        return 1;
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}

struct Cost {
    double ticks = 0; // seconds, whole clock ticks, every thread
    // Seconds to the nanosecond of each thread still running, by id.
    QHash<QString, double> threads;
};

Cost costOf(qint64 pid)
{
    Cost cost{LaunchedShell::cpuSeconds(pid), {}};
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    for (const QString& task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile schedstat(tasks + QLatin1Char('/') + task + QStringLiteral("/schedstat"));
        if (schedstat.open(QIODevice::ReadOnly))
            cost.threads[task] = double(schedstat.readAll().split(' ').value(0).toLongLong()) / 1e9;
    }
    return cost;
}

// The time the threads running at `after` spent since `before`: a thread
// that ended between takes its time with it, so ends never count against.
double threadSecondsBetween(const Cost& before, const Cost& after)
{
    double total = 0;
    for (auto it = after.threads.cbegin(); it != after.threads.cend(); ++it)
        total += std::max(0.0, it.value() - before.threads.value(it.key()));
    return total;
}

// Wake-ups so far of each of a process's threads, by thread name: its
// voluntary context switches, each a sleep that something woke.
QHash<QString, qint64> switchesByThread(qint64 pid)
{
    QHash<QString, qint64> switches;
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    for (const QString& task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile status(tasks + QLatin1Char('/') + task + QStringLiteral("/status"));
        if (!status.open(QIODevice::ReadOnly))
            continue;
        QString name;
        qint64 count = 0;
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("Name:"))
                name = QString::fromUtf8(line.mid(5).trimmed());
            else if (line.startsWith("voluntary_ctxt_switches:"))
                count += line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
        }
        switches[name] += count;
    }
    return switches;
}

// Every thread's wake-ups between two counts.
qint64 wakeupsBetween(const QHash<QString, qint64>& before, const QHash<QString, qint64>& after)
{
    qint64 total = 0;
    for (auto it = after.cbegin(); it != after.cend(); ++it)
        total += std::max<qint64>(0, it.value() - before.value(it.key()));
    return total;
}

// The threads that woke between two counts, most wake-ups first.
void printWakeups(const char* whose, const QHash<QString, qint64>& before, const QHash<QString, qint64>& after)
{
    QList<std::pair<qint64, QString>> woke;
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        if (const qint64 count = it.value() - before.value(it.key()); count > 0)
            woke.append({count, it.key()});
    }
    std::sort(woke.begin(), woke.end(), std::greater<>());
    std::printf("  %s threads that woke:", whose);
    for (const auto& [count, name] : woke)
        std::printf(" %s %lld,", qPrintable(name), static_cast<long long>(count));
    std::printf("\n");
}

// Waits until none of a process's threads has woken for `quiet` seconds,
// at most `limit`; the seconds it waited.
double settle(qint64 pid, double quiet, double limit)
{
    QElapsedTimer waited, still;
    waited.start();
    still.start();
    qint64 last = wakeupsBetween({}, switchesByThread(pid));
    while (double(still.elapsed()) / 1000 < quiet && double(waited.elapsed()) / 1000 < limit) {
        QTest::qWait(100);
        const qint64 now = wakeupsBetween({}, switchesByThread(pid));
        if (now != last)
            still.restart();
        last = now;
    }
    return double(waited.elapsed()) / 1000;
}

// Shares of one core over `wall` seconds, in per cent.
double share(double seconds, double wall)
{
    return wall > 0 ? 100 * seconds / wall : 0;
}

enum class Case { windowsClosed, pointerMoving, homeOpen, settingsOpen };

// Moves the pointer as a user's mouse does, through XTest's device:
// `perSecond` steps of 40 px to and fro, from the left third of the screen.
class PointerMover {
public:
    explicit PointerMover(int perSecond)
        : m_display(XOpenDisplay(nullptr))
    {
        if (!m_display)
            return;
        XWarpPointer(m_display, None, DefaultRootWindow(m_display), 0, 0, 0, 0,
                     DisplayWidth(m_display, DefaultScreen(m_display)) / 3,
                     DisplayHeight(m_display, DefaultScreen(m_display)) / 2);
        XSync(m_display, False);
        m_steps.setInterval(1000 / perSecond);
        QObject::connect(&m_steps, &QTimer::timeout, [this] {
            XTestFakeRelativeMotionEvent(m_display, m_step, 0, CurrentTime);
            XFlush(m_display);
            m_step = -m_step;
            ++m_moves;
        });
    }
    ~PointerMover()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }
    bool isOpen() const { return m_display; }
    void start() { m_steps.start(); }
    void stop() { m_steps.stop(); }
    int moves() const { return m_moves; }

private:
    Display* m_display;
    QTimer m_steps;
    int m_step = 40;
    int m_moves = 0;
};

// The newest client of the session bus: the highest number of its unique
// names (":1.N", never given again); none when the bus does not answer.
std::optional<long long> newestBusClient()
{
    QProcess call;
    call.start(QStringLiteral("gdbus"), {QStringLiteral("call"), QStringLiteral("--session"), QStringLiteral("--dest"),
                                         QStringLiteral("org.freedesktop.DBus"), QStringLiteral("--object-path"),
                                         QStringLiteral("/org/freedesktop/DBus"), QStringLiteral("--method"),
                                         QStringLiteral("org.freedesktop.DBus.ListNames")});
    if (!call.waitForFinished(10000) || call.exitCode() != 0)
        return std::nullopt;
    long long newest = -1;
    const QString names = QString::fromUtf8(call.readAllStandardOutput());
    static const QRegularExpression unique(QStringLiteral("':1\\.(\\d+)'"));
    for (auto match = unique.globalMatch(names); match.hasNext();)
        newest = std::max(newest, match.next().captured(1).toLongLong());
    return newest;
}

// Opens Settings from the home window (Ctrl+,) and asks its search for the
// Permissions page, then closes the home window: Settings alone stays.
bool openPermissions(LaunchedShell& shell)
{
    const auto titled = [&shell](const QString& title) -> quint32 {
        for (const LaunchedShell::Window& window : shell.managed()) {
            if (window.title == title)
                return window.id;
        }
        return 0;
    };
    const quint32 home = titled(QStringLiteral("Vimsel"));
    const auto xdotool = [](const QStringList& arguments) {
        return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
    };
    if (!home || !xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(home),
                           QStringLiteral("key"), QStringLiteral("--clearmodifiers"), QStringLiteral("ctrl+comma")}))
        return false;
    if (!QTest::qWaitFor([&] { return titled(QStringLiteral("Settings")) != 0; }, 30000))
        return false;
    const quint32 settings = titled(QStringLiteral("Settings"));
    if (!xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(settings),
                  QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), QStringLiteral("Permissions")})
        || !xdotool({QStringLiteral("key"), QStringLiteral("Return")}))
        return false;
    return shell.close(home) && QTest::qWaitFor([&] { return titled(QStringLiteral("Vimsel")) == 0; }, 30000);
}

// Shares of a core over the idle time, in per cent.
struct Shares {
    double shell = 0;
    double floor = 0;
};

std::optional<Shares> measure(const char* desktop, Case which, int seconds, const vimsel::test::PulseFixture& sound)
{
    LaunchedShell shell(vimsel::test::builtFile("VIMSEL_BINARY"));
    if (!shell.start()) {
        std::printf("%s\n", qPrintable(shell.errorString()));
        return std::nullopt;
    }
    // The windows a new user first sees, closed as their close buttons do;
    // the home window stays in the second case.
    const bool windowsClosed = which == Case::windowsClosed || which == Case::pointerMoving;
    if (!shell.closeFirstWindows(windowsClosed ? QString() : QStringLiteral("Vimsel"))) {
        std::printf("%s\n", qPrintable(shell.errorString()));
        return std::nullopt;
    }
    if (which == Case::settingsOpen && !openPermissions(shell)) {
        std::printf("Settings did not open on its Permissions page\n");
        return std::nullopt;
    }

    QProcess floor;
    floor.start(QCoreApplication::applicationFilePath(),
                {which == Case::homeOpen        ? QStringLiteral("--blinking-floor")
                 : which == Case::pointerMoving ? QStringLiteral("--following-floor")
                                                : QStringLiteral("--floor")});
    if (!QTest::qWaitFor([&] { return floor.canReadLine() && floor.readLine() == "ready\n"; }, 30000)) {
        std::printf("the floor did not start\n");
        return std::nullopt;
    }
    vimsel::test::PulseClients clients(sound);
    if (!clients.start()) {
        std::printf("the sound server's client events did not come\n");
        return std::nullopt;
    }
    // Whatever the launch still does settles first: with its windows
    // closed, until the shell has not woken for 3 s (what wakes more often
    // keeps it from settling and is counted all the same).
    // The pointer moving starts away from the notch, once the shell settled.
    std::optional<PointerMover> mover;
    if (which == Case::pointerMoving) {
        mover.emplace(4);
        if (!mover->isOpen()) {
            std::printf("the pointer mover did not open the display\n");
            return std::nullopt;
        }
    }
    if (windowsClosed)
        std::printf("the shell settled %.1f s after its windows closed\n", settle(shell.pid(), 3, 30));
    else
        QTest::qWait(2000);
    if (mover)
        mover->start();

    vimsel::test::RootRestacks restacks;
    restacks.take();
    clients.connectedSinceLast();
    const std::optional<long long> busBefore = newestBusClient();
    const QHash<QString, qint64> switchesBefore = switchesByThread(shell.pid());
    const QHash<QString, qint64> floorSwitchesBefore = switchesByThread(floor.processId());
    const Cost shellBefore = costOf(shell.pid()), floorBefore = costOf(floor.processId());
    QElapsedTimer wall;
    wall.start();
    QTest::qWait(seconds * 1000);
    const double elapsed = double(wall.nsecsElapsed()) / 1e9;
    if (mover)
        mover->stop();
    const Cost shellAfter = costOf(shell.pid()), floorAfter = costOf(floor.processId());
    const bool bothRan = shell.isRunning() && floor.state() == QProcess::Running;
    const QHash<QString, qint64> switchesAfter = switchesByThread(shell.pid());
    const QHash<QString, qint64> floorSwitchesAfter = switchesByThread(floor.processId());
    const int connections = clients.connectedSinceLast();
    const std::optional<long long> busAfter = newestBusClient();
    // The count's own call is one client more.
    const long long busConnections = busBefore && busAfter ? *busAfter - *busBefore - 1 : -1;
    const qsizetype restacked = restacks.take().size();
    floor.kill();
    floor.waitForFinished(5000);

    const double ours = share(threadSecondsBetween(shellBefore, shellAfter), elapsed);
    const double bare = share(threadSecondsBetween(floorBefore, floorAfter), elapsed);
    const QByteArray ratio = bare > 0 ? QByteArray::number(ours / bare, 'f', 2) : QByteArrayLiteral("n/a");
    const qint64 networkWakeups =
        switchesAfter.value(QStringLiteral("network watch")) - switchesBefore.value(QStringLiteral("network watch"));
    const std::string label = std::string(which == Case::homeOpen        ? "home window open, "
                                          : which == Case::settingsOpen  ? "Settings open, "
                                          : which == Case::pointerMoving ? "pointer moving, "
                                                                         : "")
                              + desktop;
    const auto ran = [&](const std::string& path) {
        vimsel::bench::checkWork(path.c_str(), bothRan, "the shell or its floor did not run all the while");
        return path;
    };
    std::printf("%-34s shell %6.3f %% of a core (ticks %6.3f %%)   floor %6.3f %% (ticks %6.3f %%)   ratio %s   "
                "root restacks %lld   sound-server connections %d   network-watch wake-ups %lld   in %d s\n",
                label.c_str(), ours, share(shellAfter.ticks - shellBefore.ticks, elapsed), bare,
                share(floorAfter.ticks - floorBefore.ticks, elapsed), ratio.constData(),
                static_cast<long long>(restacked), connections, static_cast<long long>(networkWakeups), seconds);
    printWakeups("the shell's", switchesBefore, switchesAfter);
    printWakeups("the floor's", floorSwitchesBefore, floorSwitchesAfter);
    const double wakeups = double(wakeupsBetween(switchesBefore, switchesAfter)) / elapsed;
    const double floorWakeups = double(wakeupsBetween(floorSwitchesBefore, floorSwitchesAfter)) / elapsed;

    if (which == Case::windowsClosed) {
        vimsel::bench::printResult(ran("idle shell, " + label).c_str(), ours, 0, vimsel::bench::Target::limit(1),
                                   "% of a core");
        // No periodic wake-up: at most one every 10 s.
        vimsel::bench::printResult(ran("idle wake-ups, " + label).c_str(), wakeups, floorWakeups,
                                   vimsel::bench::Target::limit(0.1), "a second");
        vimsel::bench::printResult(ran("idle shell beside a bare window, " + label).c_str(), ours, bare,
                                   vimsel::bench::Target::ratioToIdle(1.5, 0.01), "% of a core");
    }
    if (which == Case::pointerMoving) {
        // Beside a floor that wakes for each move: it must have heard them.
        const std::string path = ran("idle wake-ups beside a bare window following the pointer, " + label);
        vimsel::bench::checkWork(path.c_str(), floorWakeups > 0 && mover->moves() > 0,
                                 "the floor heard none of the pointer's moves");
        std::printf("  %d moves, %.1f a second\n", mover->moves(), mover->moves() / elapsed);
        vimsel::bench::printResult(path.c_str(), wakeups, floorWakeups, vimsel::bench::Target::ratio(1.5), "a second");
        vimsel::bench::printResult(ran("idle shell beside a bare window following the pointer, " + label).c_str(), ours,
                                   bare, vimsel::bench::Target::ratio(1.5), "% of a core");
    }
    // Beside the hidden window's, or the blinking caret's two a second;
    // Settings open is not idle, only its connections are judged.
    if (which == Case::windowsClosed || which == Case::homeOpen)
        vimsel::bench::printResult(ran("idle wake-ups beside a bare window, " + label).c_str(), wakeups, floorWakeups,
                               vimsel::bench::Target::ratioToIdle(1.5, 0.1), "a second");
    vimsel::bench::printResult(ran("idle sound-server connections, " + label).c_str(), connections, 0,
                               vimsel::bench::Target::limit(0), "connections");
    vimsel::bench::printResult(ran("idle network-watch wake-ups, " + label).c_str(), double(networkWakeups), 0,
                               vimsel::bench::Target::limit(0), "wake-ups");
    vimsel::bench::checkWork(("idle session-bus connections, " + label).c_str(), busConnections >= 0,
                             "the session bus did not answer");
    vimsel::bench::printResult(ran("idle session-bus connections, " + label).c_str(), double(busConnections), 0,
                               vimsel::bench::Target::limit(0), "connections");
    std::fflush(stdout);
    if (connections < 0)
        return std::nullopt;
    return Shares{ours, bare};
}

// What the open home window adds, its mark's caret blinking, beside what a
// caret blinking in a bare window adds to a bare hidden one: each case's
// share less the share with the windows closed, from the same run.
void printBlink(const char* desktop, const Shares& closed, const Shares& open)
{
    // A difference below 0 is the clock's grain: nothing measurable.
    const double ours = std::max(0.0, open.shell - closed.shell), bare = std::max(0.0, open.floor - closed.floor);
    std::printf("%-34s home window %6.3f %% of a core   bare blinking window %6.3f %%\n", desktop, ours, bare);
    // In milliseconds of a core each second: a tenth of a per cent is 1 ms.
    vimsel::bench::printResult((std::string("idle home window's blink beside a bare window's, ") + desktop).c_str(),
                               10 * ours, 10 * bare, vimsel::bench::Target::ratioToIdle(1.5, 0.1), "ms a second");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && QByteArray(argv[1]) == "--floor")
        return runFloor(argc, argv, hiddenFloor);
    if (argc > 1 && QByteArray(argv[1]) == "--blinking-floor")
        return runFloor(argc, argv, blinkingFloor);
    if (argc > 1 && QByteArray(argv[1]) == "--following-floor")
        return runFollowingFloor(argc, argv);
    const int seconds = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : vimsel::bench::checking() ? 3 : 20;
    const bool pointerOnly = argc > 2 && QByteArray(argv[2]) == "pointer";

    vimsel::bench::PrivateDesktop desktop;
    if (!desktop.start(true))
        return 1;
    QCoreApplication app(argc, argv);
    // The shell and the floors hear this server.
    vimsel::test::PulseFixture sound;
    if (!sound.isRunning()) {
        std::printf("no sound server: %s\n", qPrintable(sound.errorString()));
        return 1;
    }
    for (const char* name : {"no compositor", "with xcompmgr"}) {
        if (name != std::string("no compositor") && !desktop.x().startCompositor()) {
            std::printf("no compositor: %s\n", qPrintable(desktop.x().errorString()));
            return 1;
        }
        if (pointerOnly) {
            if (!measure(name, Case::pointerMoving, seconds, sound))
                return 1;
            continue;
        }
        const std::optional<Shares> closed = measure(name, Case::windowsClosed, seconds, sound);
        const std::optional<Shares> open = closed && measure(name, Case::pointerMoving, seconds, sound)
            ? measure(name, Case::homeOpen, seconds, sound)
            : std::nullopt;
        if (!open || !measure(name, Case::settingsOpen, seconds, sound))
            return 1;
        printBlink(name, *closed, *open);
    }
    return 0;
}
