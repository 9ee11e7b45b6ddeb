// The element under a press: HitTest.at on the guide fixture's button seven
// containers down, beside a bare libatspi hit test and walk of the same
// elements (target: a ratio of at most 1.3, within the 50 ms budget). Runs
// its own X server, session bus and fixture application.

#include "MedianTime.h"
#include "BenchMain.h"
#include "ResultLine.h"
#include "SessionBus.h"
#include "TestPaths.h"
#include "XServer.h"
#include "library/guide/HitTest.h"
#include "platform/accessibility/AtspiAccessibilityTree.h"
#include "platform/windows/X11WindowList.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QProcess>
#include <QThread>

#include <atspi/atspi.h>

#include <cstdio>

using namespace vimsel;

namespace {

// Where to hit, in screen coordinates, and which process owns the element. Both are read from the
// fixture in main before any timing, and both sides of the comparison share the point.
QPoint g_deep;
qint64 g_pid = 0;
std::unique_ptr<HitTest> g_hits;

// The same reads with libatspi: the app's window at the point, down to the
// deepest element, then up seven elements.
int bareHitTest()
{
    AtspiAccessible* desktop = atspi_get_desktop(0);
    int read = 0;
    const int apps = atspi_accessible_get_child_count(desktop, nullptr);
    // A non-zero count ends this loop and the window loop, so nothing after the window that gave
    // elements is asked.
    for (int a = 0; a < apps && read == 0; ++a) {
        AtspiAccessible* app = atspi_accessible_get_child_at_index(desktop, a, nullptr);
        if (!app)
            continue;
        if (atspi_accessible_get_process_id(app, nullptr) == guint(g_pid)) {
            const int windows = atspi_accessible_get_child_count(app, nullptr);
            for (int w = 0; w < windows && read == 0; ++w) {
                AtspiAccessible* window = atspi_accessible_get_child_at_index(app, w, nullptr);
                AtspiComponent* component = window ? atspi_accessible_get_component_iface(window) : nullptr;
                if (component && atspi_component_contains(component, g_deep.x(), g_deep.y(), ATSPI_COORD_TYPE_SCREEN, nullptr)) {
                    AtspiAccessible* at = window;
                    // The walk takes a reference of its own, because it releases each element it
                    // leaves, while the window's first reference is released separately at the end
                    // of its turn.
                    g_object_ref(at);
                    // The descent normally ends when no child lies under the point; 64 caps the
                    // calls if the application keeps answering with an element.
                    for (int depth = 0; depth < 64; ++depth) {
                        AtspiComponent* inner = atspi_accessible_get_component_iface(at);
                        AtspiAccessible* next = inner ? atspi_component_get_accessible_at_point(
                                                            inner, g_deep.x(), g_deep.y(), ATSPI_COORD_TYPE_SCREEN, nullptr)
                                                      : nullptr;
                        if (inner)
                            g_object_unref(inner);
                        if (!next)
                            break;
                        g_object_unref(at);
                        at = next;
                    }
                    // Counts the deepest element as the first of seven and stops sooner if the
                    // parents run out.
                    while (at && read < 7) {
                        // The strings are the caller's to free. Their content is not used; what
                        // counts is the time of asking for them.
                        g_free(atspi_accessible_get_name(at, nullptr));
                        g_free(atspi_accessible_get_description(at, nullptr));
                        atspi_accessible_get_role(at, nullptr);
                        if (AtspiComponent* box = atspi_accessible_get_component_iface(at)) {
                            g_free(atspi_component_get_extents(box, ATSPI_COORD_TYPE_SCREEN, nullptr));
                            g_object_unref(box);
                        }
                        ++read;
                        // The parent has to be fetched before the element's reference is given up.
                        AtspiAccessible* parent = atspi_accessible_get_parent(at, nullptr);
                        g_object_unref(at);
                        at = parent;
                    }
                    // After the seventh read the loop has already fetched an eighth element, which
                    // is unread and still holds a reference.
                    if (at)
                        g_object_unref(at);
                }
                if (component)
                    g_object_unref(component);
                if (window)
                    g_object_unref(window);
            }
        }
        g_object_unref(app);
    }
    g_object_unref(desktop);
    // From 0 to 7; main takes 0 to mean that nothing was found at the point.
    return read;
}

void BM_HitTest(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(QCoro::waitFor(g_hits->at(g_deep)));
}
// Real time, since much of a hit test is waiting for another process to answer, which this
// process's CPU time would leave out.
BENCHMARK(BM_HitTest)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BareAtspi(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(bareHitTest());
}
BENCHMARK(BM_BareAtspi)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    // Locals go in reverse order, so the display and the bus outlast the fixture and the readers
    // declared below.
    test::XServer server;
    if (!server.start(1440, 900) || !server.startWindowManager()) {
        std::printf("no X server: %s\n", qPrintable(server.errorString()));
        return 1;
    }
    test::SessionBus bus;
    QCoreApplication app(argc, argv);
    QProcess fixture;
    // Copied only once the server and bus are up, so whatever they set in this process's
    // environment reaches the fixture too.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Overrides a platform such as offscreen set by the caller, as the fixture needs a real X
    // window to be hit.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    fixture.setProcessEnvironment(env);
    fixture.start(vimsel::test::builtFile("GUIDE_APP"));
    QByteArray out;
    // Output can come in pieces: without the closing newline the last number might be cut, 640
    // read as 64. Twenty seconds without output, or the fixture's exit, ends the run.
    while (!out.contains("ready") || !out.endsWith('\n')) {
        if (!fixture.waitForReadyRead(20000))
            return 1;
        out += fixture.readAllStandardOutput();
    }
    const QList<QByteArray> n = out.trimmed().split(' ');
    // The tenth and eleventh words, counted from 0 as 9 and 10, are the point's x and y.
    g_deep = QPoint(n.value(9).toInt(), n.value(10).toInt());
    g_pid = fixture.processId();
    atspi_init();

    platform::AtspiAccessibilityTree tree;
    platform::X11WindowList windows;
    g_hits = std::make_unique<HitTest>(HitTest::Services{&tree, &windows, QCoreApplication::applicationPid()});
    // The element may not be reachable as soon as the fixture says it is ready. This asks up to
    // 100 times with 100 ms between, about 10 s of pauses, then goes on regardless; the work check
    // below covers a point where nothing was found.
    for (int tries = 0; tries < 100 && !QCoro::waitFor(g_hits->at(g_deep)); ++tries)
        QThread::msleep(100);

    bench::initialize(argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const double ours = bench::medianMs([] { benchmark::DoNotOptimize(QCoro::waitFor(g_hits->at(g_deep))); }, 30);
    const double bare = bench::medianMs([] { benchmark::DoNotOptimize(bareHitTest()); }, 30);
    // Both find the element under the point.
    bench::checkWork("hit test beside bare libatspi", bool(QCoro::waitFor(g_hits->at(g_deep))) && bareHitTest() > 0,
                     "a side found nothing there");
    std::printf("hit test %.2f ms, bare libatspi %.2f ms, ratio %.2f (target <= 1.30, within 50 ms)\n", ours, bare,
                ours / bare);
    bench::printResult("hit test beside bare libatspi", ours, bare, bench::Target::ratio(1.3));
    // The same median again, now held to 50 ms outright: 40 ms against a bare 20 ms would keep the
    // budget yet miss the ratio.
    bench::printResult("hit test within its budget", ours, bare, bench::Target::limit(50));
    fixture.closeWriteChannel();
    fixture.waitForFinished(3000);
    // A missed target leaves the exit status at 0, as the answers of printResult are not used
    // here.
    return 0;
}
