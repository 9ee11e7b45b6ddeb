// The agent's input on a private X server: typing 1,600 UTF-16 units beside
// `xdotool type --delay 0` (no pause between keys, as ours has none), and
// another program's pointer move to the take-over beside a bare XInput2
// raw-motion reader on a display connection and thread of its own, seeing
// the same move (targets: ratio <= 1.5).
//
// Both miss, for measured causes (load 41 on 15 cores): typing took 861 ms
// beside 287 ms, of which 100 pauses of 8 ms (one after every 16 units, as
// the typing is made to pause) are at least 800 ms; the keys themselves
// take about 60 ms. The take-over came 10.7 ms after the move began beside
// 3.3 ms for the bare reader: our watch handed the move to the main thread
// at 10.6 ms, so 7.3 ms go between the raw event and the main thread (the
// watch asks the server where the pointer is, a round trip, for every raw
// motion, then queues it to the main thread); the take-over adds under
// 0.1 ms.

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

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>

using namespace vimsel;

namespace {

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

// Reads raw pointer motion from the root window on its own connection and
// thread; notes on `clock` when the first motion after arm() came.
class BareMotionReader {
public:
    BareMotionReader(const QString& name, const QElapsedTimer& clock) : m_clock(clock)
    {
        m_display = XOpenDisplay(name.toLatin1().constData());
        unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
        XISetMask(bits, XI_RawMotion);
        XIEventMask mask{XIAllMasterDevices, int(sizeof bits), bits};
        XISelectEvents(m_display, DefaultRootWindow(m_display), &mask, 1);
        XSync(m_display, False);
        m_thread.reset(QThread::create([this] {
            while (!m_stop) {
                XEvent event;
                XNextEvent(m_display, &event);
                if (event.xcookie.type == GenericEvent && XGetEventData(m_display, &event.xcookie)) {
                    XFreeEventData(m_display, &event.xcookie);
                    if (m_armed.exchange(false))
                        m_seenAt = m_clock.nsecsElapsed();
                }
            }
        }));
        m_thread->start();
    }
    ~BareMotionReader()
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

private:
    const QElapsedTimer& m_clock;
    Display* m_display = nullptr;
    std::unique_ptr<QThread> m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_armed{false};
    std::atomic<qint64> m_seenAt{-1};
};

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
    const int runs = 5;

    const double typing = bench::medianMs(
        [&] {
            bool done = false;
            auto type = [&]() -> QCoro::Task<> {
                co_await keys.typeText(text, std::make_shared<std::atomic<bool>>(false));
                done = true;
            };
            type();
            if (!QTest::qWaitFor([&] { return done; }, 60000))
                std::fprintf(stderr, "typing did not end\n");
        },
        runs);
    const double tool = bench::medianMs(
        [&] { xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("0"), text}); }, runs);
    report("typing 1,600 units", typing, tool, "xdotool type --delay 0");

    platform::X11PointerWatch pointer(nullptr, &posted);
    TakeOver watch(TakeOver::Services{&pointer, &platform::Clock::system(), [] { return 1.0; }, {}});
    std::vector<double> toTakeOver;
    std::vector<double> toReader;
    // Where ours spends it: the move handed to the main thread by our watch.
    std::vector<double> toWatch;
    QElapsedTimer clock;
    clock.start();
    {
        BareMotionReader bare(server.display(), clock);
        for (int i = 0; i < runs; ++i) {
            bool takenOver = false;
            double watched = -1;
            watch.start([&] { takenOver = true; });
            QTest::qWait(1100);
            // The first move only gives the watch its starting point.
            xdotool({QStringLiteral("mousemove_relative"), QStringLiteral("--"), QStringLiteral("1"), QStringLiteral("0")});
            QTest::qWait(100);
            const QMetaObject::Connection seen =
                QObject::connect(&pointer, &platform::PointerWatch::input, [&](const platform::PointerInput& event) {
                    if (!event.ours && watched < 0)
                        watched = double(clock.nsecsElapsed()) / 1e6;
                });
            bare.arm();
            clock.restart();
            QProcess move;
            move.start(QStringLiteral("xdotool"), {QStringLiteral("mousemove_relative"), QStringLiteral("--"),
                                                   QStringLiteral("80"), QStringLiteral("0")});
            if (!QTest::qWaitFor([&] { return takenOver; }, 10000))
                std::fprintf(stderr, "no take-over\n");
            toTakeOver.push_back(double(clock.nsecsElapsed()) / 1e6);
            if (!QTest::qWaitFor([&] { return bare.seenMs() >= 0; }, 10000))
                std::fprintf(stderr, "the bare reader did not see the move\n");
            toReader.push_back(bare.seenMs());
            toWatch.push_back(watched);
            QObject::disconnect(seen);
            move.waitForFinished(10000);
            watch.stopAll();
        }
    }
    std::sort(toTakeOver.begin(), toTakeOver.end());
    std::sort(toReader.begin(), toReader.end());
    std::sort(toWatch.begin(), toWatch.end());
    std::printf("the move on the main thread through our pointer watch: %.1f ms\n", toWatch[runs / 2]);
    report("xdotool move to take-over", toTakeOver[runs / 2], toReader[runs / 2], "bare XInput2 reader");
    return 0;
}
