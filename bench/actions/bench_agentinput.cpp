// The agent's input on a private X server: typing 1,600 UTF-16 units beside
// `xdotool type --delay 0` (no pause between keys, as ours has none), each
// side's 1,600 key presses read off the server, and another program's
// pointer move to the take-over beside a bare XInput2 raw-motion reader on a
// display connection and thread of its own, seeing the same move; the
// take-over is stamped where it happens and awaited by an event loop asleep
// until each event, as the app's is (targets: ratio <= 1.5).
//
// Typing misses, for a measured cause: the pause of 8 ms after every 16
// units the typing is asked to make. Full runs at load 10-25 on 15 cores:
// ours 817 to 827 ms beside xdotool's 289 to 401 ms (2.04 to 2.85); the
// server saw 99 gaps of 4 ms or more between our key presses, 801 ms in
// all, so the keys themselves take about 20 ms; xdotool's presses had
// none. The take-over came 4.3 to 6.0 ms after the move began beside 4.0
// to 5.5 ms for the bare reader (1.03 to 1.10 times).

#include "LoopWaits.h"
#include "MedianTime.h"
#include "ResultLine.h"
#include "XServer.h"

#include "actions/agents/TakeOver.h"
#include "platform/input/PostedKeys.h"
#include "platform/input/XTestKeyPoster.h"
#include "platform/pointer/X11PointerWatch.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>
#include <QThread>

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/XTest.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

using namespace vimsel;

namespace {

constexpr const char* typingPath = "typing 1,600 units";
constexpr const char* takeOverPath = "xdotool move to take-over";

void report(const char* what, double ours, double other, const char* otherName)
{
    std::printf("%s: %.1f ms, %s %.1f ms, ratio %.2f (target <= 1.5)\n", what, ours, otherName, other, ours / other);
    bench::printResult(what, ours, other, bench::Target::ratio(1.5));
}

void xdotool(const QStringList& arguments)
{
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), arguments);
    tool.waitForFinished(120000);
}

// Reads raw events of the root window on its own connection and thread:
// notes on `clock` when the first pointer motion after arm() came, and
// counts the key presses with the time of each.
class BareRawReader {
public:
    BareRawReader(const QString& name, const QElapsedTimer& clock) : m_clock(clock)
    {
        m_display = XOpenDisplay(name.toLatin1().constData());
        unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
        XISetMask(bits, XI_RawMotion);
        XISetMask(bits, XI_RawKeyPress);
        XIEventMask mask{XIAllMasterDevices, int(sizeof bits), bits};
        XISelectEvents(m_display, DefaultRootWindow(m_display), &mask, 1);
        XSync(m_display, False);
        m_thread.reset(QThread::create([this] {
            while (!m_stop) {
                XEvent event;
                XNextEvent(m_display, &event);
                if (event.xcookie.type == GenericEvent && XGetEventData(m_display, &event.xcookie)) {
                    const int type = event.xcookie.evtype;
                    XFreeEventData(m_display, &event.xcookie);
                    if (type == XI_RawKeyPress) {
                        const std::lock_guard lock(m_mutex);
                        m_presses.push_back(m_clock.nsecsElapsed());
                    } else if (m_armed.exchange(false)) {
                        m_seenAt = m_clock.nsecsElapsed();
                    }
                }
            }
        }));
        m_thread->start();
    }
    ~BareRawReader()
    {
        m_stop = true;
        // A motion of its own wakes the thread to see the stop.
        Display* poster = XOpenDisplay(DisplayString(m_display));
        XTestFakeRelativeMotionEvent(poster, 1, 0, CurrentTime);
        XSync(poster, False);
        XCloseDisplay(poster);
        m_thread->wait();
        XCloseDisplay(m_display);
    }
    void arm()
    {
        m_seenAt = -1;
        m_armed = true;
    }
    // When the motion came, in ms on the clock; negative until then.
    double seenMs() const { return double(m_seenAt.load()) / 1e6; }

    // The key presses seen since the last call, once `count` of them came
    // or none came for two seconds; their times in ms on the clock.
    std::vector<double> takePresses(std::size_t count)
    {
        std::size_t seen = 0;
        QElapsedTimer quiet;
        quiet.start();
        while (quiet.elapsed() < 2000) {
            {
                const std::lock_guard lock(m_mutex);
                if (m_presses.size() != seen) {
                    seen = m_presses.size();
                    quiet.restart();
                }
                if (seen >= count)
                    break;
            }
            QThread::msleep(5);
        }
        const std::lock_guard lock(m_mutex);
        std::vector<double> times;
        for (const qint64 at : m_presses)
            times.push_back(double(at) / 1e6);
        m_presses.clear();
        return times;
    }

private:
    const QElapsedTimer& m_clock;
    Display* m_display = nullptr;
    std::unique_ptr<QThread> m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_armed{false};
    std::atomic<qint64> m_seenAt{-1};
    std::mutex m_mutex;
    std::vector<qint64> m_presses;
};

// The gaps of at least 4 ms between key presses: how many and their sum.
std::pair<int, double> pauses(const std::vector<double>& presses)
{
    int count = 0;
    double total = 0;
    for (std::size_t i = 1; i < presses.size(); ++i) {
        const double gap = presses[i] - presses[i - 1];
        if (gap >= 4) {
            ++count;
            total += gap;
        }
    }
    return {count, total};
}

} // namespace

int main(int argc, char** argv)
{
    test::XServer server;
    if (!server.start()) {
        std::fprintf(stderr, "no X server: %s\n", qPrintable(server.errorString()));
        return 1;
    }
    QCoreApplication app(argc, argv);
    platform::PostedKeys posted;
    platform::XTestKeyPoster keys(posted, server.display().toUtf8());
    const QString text(1600, u'a');
    const int runs = bench::runCount(5);
    QElapsedTimer clock;
    clock.start();
    BareRawReader raw(server.display(), clock);

    // Each side must type every unit: 1,600 key presses seen on the server.
    const auto typed = [&](const char* side) {
        const std::vector<double> presses = raw.takePresses(std::size_t(text.size()));
        bench::checkWork(typingPath, presses.size() == std::size_t(text.size()),
                         (QByteArray(side) + " did not type every unit").constData());
        return presses;
    };
    std::vector<double> ourPresses;
    std::vector<double> toolPresses;
    const double typing = bench::medianMs(
        [&] {
            bool done = false;
            auto type = [&]() -> QCoro::Task<> {
                co_await keys.typeText(text, std::make_shared<std::atomic<bool>>(false));
                done = true;
            };
            type();
            if (!bench::waitForEvent([&] { return done; }, 120000))
                std::fprintf(stderr, "typing did not end\n");
            ourPresses = typed("ours");
        },
        runs);
    const double tool = bench::medianMs(
        [&] {
            xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("0"), text});
            toolPresses = typed("xdotool");
        },
        runs);
    const auto [ourPauses, ourPaused] = pauses(ourPresses);
    const auto [toolPauses, toolPaused] = pauses(toolPresses);
    std::printf("the last run's pauses of 4 ms or more between keys: ours %d (%.0f ms), xdotool %d (%.0f ms)\n",
                ourPauses, ourPaused, toolPauses, toolPaused);
    report(typingPath, typing, tool, "xdotool type --delay 0");

    platform::X11PointerWatch pointer(nullptr, &posted);
    TakeOver watch(TakeOver::Services{&pointer, &platform::Clock::system(), [] { return 1.0; }, {}});
    std::vector<double> toTakeOver;
    std::vector<double> toReader;
    // Where ours spends it: the move handed to the main thread by our watch.
    std::vector<double> toWatch;
    for (int i = 0; i < runs; ++i) {
        // Stamped where the take-over happens, as the bare reader stamps
        // the motion it reads.
        double takenOver = -1;
        double watched = -1;
        watch.start([&] { takenOver = double(clock.nsecsElapsed()) / 1e6; });
        QTest::qWait(1100);
        // The first move only gives the watch its starting point.
        xdotool({QStringLiteral("mousemove_relative"), QStringLiteral("--"), QStringLiteral("1"), QStringLiteral("0")});
        QTest::qWait(100);
        const QMetaObject::Connection seen =
            QObject::connect(&pointer, &platform::PointerWatch::input, [&](const platform::PointerInput& event) {
                if (!event.ours && watched < 0)
                    watched = double(clock.nsecsElapsed()) / 1e6;
            });
        raw.arm();
        clock.restart();
        QProcess move;
        move.start(QStringLiteral("xdotool"), {QStringLiteral("mousemove_relative"), QStringLiteral("--"),
                                               QStringLiteral("80"), QStringLiteral("0")});
        // Asleep until each event, as the app's own loop is: Qt Test's
        // waits sleep 10 ms between looks, which the take-over would wait out.
        bench::checkWork(takeOverPath, bench::waitForEvent([&] { return takenOver >= 0; }, 60000), "no take-over");
        bench::checkWork(takeOverPath, QTest::qWaitFor([&] { return raw.seenMs() >= 0; }, 60000),
                         "the bare reader did not see the move");
        toTakeOver.push_back(takenOver);
        toReader.push_back(raw.seenMs());
        toWatch.push_back(watched);
        QObject::disconnect(seen);
        move.waitForFinished(10000);
        watch.stopAll();
    }
    std::printf("the move on the main thread through our pointer watch: %.1f ms\n", bench::median(toWatch));
    report(takeOverPath, bench::median(toTakeOver), bench::median(toReader), "bare XInput2 reader");
    return 0;
}
