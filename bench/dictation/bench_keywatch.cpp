// Key press to key-watch event, beside a bare XInput2 raw reader on the same
// XTest stream, on a private Xvfb. Run by hand: the two times should stay
// within 1.5x of each other.
//
// As measured (full runs, load 11-20): ours 50.4 and 51.0 ms a press and
// release, the bare reader 0.04 and 0.05 ms, ratio about 1,100, so the 1.5x
// is missed. The cause is the watch's release wait: a release is held back
// for KeyRepeats::releaseWait (50 ms) until no press of the same key follows,
// which is how a repeat passed on by a nested or remote server (a release and
// a press at one server time) is told from a real release. Each round here
// waits for its release, so ours is that 50 ms plus 0.4 to 1 ms of the watch's
// own work; the bare reader hands the release on as it comes.

#include "XServer.h"
#include "BenchMain.h"
#include "ResultLine.h"
#include "platform/input/X11KeyWatch.h"

#include <benchmark/benchmark.h>

#include <QThread>

#include <atomic>
#include <condition_variable>
#include <mutex>

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/XTest.h>

namespace {

constexpr unsigned keyA = 38;

vimsel::test::XServer* g_server = nullptr;

// Counts the events seen; the poster waits for each.
struct Seen {
    std::mutex lock;
    std::condition_variable changed;
    int count = 0;

    void note()
    {
        {
            std::lock_guard guard(lock);
            ++count;
        }
        changed.notify_all();
    }
    void waitFor(int wanted)
    {
        std::unique_lock guard(lock);
        changed.wait(guard, [&] { return count >= wanted; });
    }
};

// Presses and releases A, waiting until the reader saw both.
void typeKeys(benchmark::State& state, Seen& seen)
{
    Display* poster = XOpenDisplay(g_server->display().toLatin1().constData());
    int expected = 0;
    for (auto _ : state) {
        XTestFakeKeyEvent(poster, keyA, True, CurrentTime);
        XTestFakeKeyEvent(poster, keyA, False, CurrentTime);
        XSync(poster, False);
        expected += 2;
        seen.waitFor(expected);
    }
    XCloseDisplay(poster);
}

void keyWatch(benchmark::State& state)
{
    Seen seen;
    vimsel::platform::X11KeyWatch watch(nullptr, g_server->display().toLatin1());
    vimsel::platform::KeyWatch::Callbacks callbacks;
    callbacks.observe = [&](const vimsel::platform::InputEvent&) { seen.note(); };
    callbacks.decide = [](const vimsel::platform::InputEvent&) { return false; };
    if (!watch.start(std::move(callbacks))) {
        state.SkipWithError("the key watch did not start");
        return;
    }
    QThread::msleep(100);
    typeKeys(state, seen);
}

void bareReader(benchmark::State& state)
{
    Seen seen;
    Display* display = XOpenDisplay(g_server->display().toLatin1().constData());
    int opcode = 0, event = 0, error = 0;
    XQueryExtension(display, "XInputExtension", &opcode, &event, &error);
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(bits, XI_RawKeyPress);
    XISetMask(bits, XI_RawKeyRelease);
    XIEventMask mask{XIAllMasterDevices, int(sizeof bits), bits};
    XISelectEvents(display, DefaultRootWindow(display), &mask, 1);
    XSync(display, False);
    std::atomic<bool> stop{false};
    std::unique_ptr<QThread> reader(QThread::create([&] {
        while (!stop) {
            XEvent xevent;
            XNextEvent(display, &xevent);
            if (xevent.xcookie.type == GenericEvent && XGetEventData(display, &xevent.xcookie)) {
                XFreeEventData(display, &xevent.xcookie);
                seen.note();
            }
        }
    }));
    reader->start();
    typeKeys(state, seen);
    stop = true;
    // One more key wakes the reader so that it sees the stop.
    Display* poster = XOpenDisplay(g_server->display().toLatin1().constData());
    XTestFakeKeyEvent(poster, keyA, True, CurrentTime);
    XTestFakeKeyEvent(poster, keyA, False, CurrentTime);
    XSync(poster, False);
    XCloseDisplay(poster);
    reader->wait();
    XCloseDisplay(display);
}

BENCHMARK(keyWatch)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(bareReader)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    vimsel::test::XServer server;
    if (!server.start(1280, 800)) {
        std::fprintf(stderr, "no X server: %s\n", qPrintable(server.errorString()));
        return 1;
    }
    g_server = &server;
    return vimsel::bench::runRegistered(argc, argv, [] {
        vimsel::bench::printResult("key press to key-watch event", vimsel::bench::realMs("keyWatch"),
                                   vimsel::bench::realMs("bareReader"), vimsel::bench::Target::ratio(1.5));
    });
}
