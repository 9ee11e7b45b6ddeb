// Elements read per second from another application's window (a fixture
// of 240 controls and labels) through the screen reader, beside a bare
// libatspi walk asking each element the same things (role, name,
// extents, states). Target: a ratio of at least 0.8.

#include "SessionBus.h"
#include "BenchMain.h"
#include "ResultLine.h"
#include "XServer.h"

#include "platform/accessibility/AtspiAccessibilityTree.h"
#include "platform/windows/X11WindowList.h"
#include "screen/ScreenElementReader.h"

#include <benchmark/benchmark.h>

#include <atspi/atspi.h>

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QThread>

#include <cstdio>
#include <deque>

using namespace vimsel;

namespace {

// Measures how fast the accessibility tree of another process can be read. The program plays both
// parts: run plainly it brings up an X server, a window manager and a session bus, then starts
// itself again with --window as the application to be read. That child's process id is the link
// between the parts, since both benchmarks find their window by it. The benchmarks start after the
// child has reported itself and a polling loop has looked for its tree.
qint64 g_pid = 0;
const QRectF screen(0, 0, 1920, 1080);

int runWindow(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Bench fixture"));
    auto* grid = new QGridLayout(&window);
    // Ten rows of eight groups, three columns to a group: i = 17 lands in row 2, columns 3, 4 and
    // 5. That makes 240 widgets.
    for (int i = 0; i < 80; ++i) {
        grid->addWidget(new QPushButton(QStringLiteral("Button %1").arg(i)), i / 8, (i % 8) * 3);
        grid->addWidget(new QLabel(QStringLiteral("Label %1").arg(i)), i / 8, (i % 8) * 3 + 1);
        grid->addWidget(new QCheckBox(QStringLiteral("Box %1").arg(i)), i / 8, (i % 8) * 3 + 2);
    }
    window.setGeometry(0, 0, 1800, 1000);
    window.show();
    window.activateWindow();
    std::printf("ready\n");
    // Standard output is a pipe here and so fully buffered; without the flush the parent would
    // wait for this line until its timeout.
    std::fflush(stdout);
    return app.exec();
}

// Gives the first child of the application with this process id, as a reference the caller must
// release, or null. An application that has no children yet is passed over.
AtspiAccessible* windowOf(qint64 pid)
{
    AtspiAccessible* desktop = atspi_get_desktop(0);
    AtspiAccessible* found = nullptr;
    const int apps = atspi_accessible_get_child_count(desktop, nullptr);
    for (int i = 0; i < apps && !found; ++i) {
        AtspiAccessible* app = atspi_accessible_get_child_at_index(desktop, i, nullptr);
        if (!app)
            continue;
        if (atspi_accessible_get_process_id(app, nullptr) == guint(pid) && atspi_accessible_get_child_count(app, nullptr) > 0)
            found = atspi_accessible_get_child_at_index(app, 0, nullptr);
        g_object_unref(app);
    }
    g_object_unref(desktop);
    return found;
}

// Breadth first from the window: every element's role, name, extents and states.
int bareWalk(AtspiAccessible* window)
{
    // The queue owns one reference to each element in it, released once the element is visited.
    // The extra one taken here leaves the caller's own reference intact for the next walk.
    std::deque<AtspiAccessible*> queue{static_cast<AtspiAccessible*>(g_object_ref(window))};
    int visited = 0;
    while (!queue.empty()) {
        AtspiAccessible* node = queue.front();
        queue.pop_front();
        ++visited;
        g_free(atspi_accessible_get_role_name(node, nullptr));
        g_free(atspi_accessible_get_name(node, nullptr));
        // Null for an element that has no place on screen, which then has no extents to ask for.
        if (AtspiComponent* component = atspi_accessible_get_component_iface(node)) {
            g_free(atspi_component_get_extents(component, ATSPI_COORD_TYPE_SCREEN, nullptr));
            g_object_unref(component);
        }
        if (AtspiStateSet* states = atspi_accessible_get_state_set(node))
            g_object_unref(states);
        const int children = atspi_accessible_get_child_count(node, nullptr);
        for (int i = 0; i < children; ++i)
            if (AtspiAccessible* child = atspi_accessible_get_child_at_index(node, i, nullptr))
                queue.push_back(child);
        g_object_unref(node);
    }
    return visited;
}

void screenReader(benchmark::State& state)
{
    platform::AtspiAccessibilityTree tree;
    platform::X11WindowList windows;
    ScreenElementReader reader(tree, windows);
    platform::AccessibilityTree::WalkLimits limits;
    limits.deadline = QDeadlineTimer(30000);
    // Each read walks every element of the window once.
    const qint64 perRead = qint64(tree.walkFocusedWindow(g_pid, limits).nodes.size());
    qint64 elements = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(reader.read(g_pid, 400, screen, 30.0));
        elements += perRead;
    }
    state.counters["elements/s"] = benchmark::Counter(double(elements), benchmark::Counter::kIsRate);
}

void bareLibatspi(benchmark::State& state)
{
    atspi_init();
    // Looked up outside the loop, so the search through the applications is not timed.
    AtspiAccessible* window = windowOf(g_pid);
    if (!window) {
        state.SkipWithError("the fixture's window is not on the accessibility bus");
        return;
    }
    qint64 elements = 0;
    for (auto _ : state)
        elements += bareWalk(window);
    g_object_unref(window);
    state.counters["elements/s"] = benchmark::Counter(double(elements), benchmark::Counter::kIsRate);
}

} // namespace

// Real time, because much of a walk is spent waiting for the other process to answer over the bus,
// which CPU time would leave out.
BENCHMARK(screenReader)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(bareLibatspi)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    // Comes before any server is started, so the child goes straight to its window and does not
    // set up a session of its own.
    if (argc > 1 && qstrcmp(argv[1], "--window") == 0)
        return runWindow(argc, argv);
    test::XServer x;
    if (!x.start(1920, 1080) || !x.startWindowManager()) {
        std::printf("no Xvfb and openbox\n");
        return 1;
    }
    test::SessionBus bus;
    QCoreApplication app(argc, argv);
    QProcess fixture;
    // Copied after the X server and the bus have started, so that what they set in this process's
    // environment reaches the child.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // Makes Qt publish its accessibility tree even though no assistive technology has asked for
    // it.
    env.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    fixture.setProcessEnvironment(env);
    fixture.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--window")});
    if (!fixture.waitForReadyRead(15000))
        return 1;
    g_pid = fixture.processId();
    // Until the tree is up.
    platform::AtspiAccessibilityTree tree;
    // The window can be up before its elements are on the bus. Up to 150 tries with 100 ms between
    // them, ending early once a walk finds more than 200 elements.
    for (int i = 0; i < 150; ++i) {
        platform::AccessibilityTree::WalkLimits limits;
        limits.deadline = QDeadlineTimer(2000);
        if (tree.walkFocusedWindow(g_pid, limits).nodes.size() > 200)
            break;
        QThread::msleep(100);
    }
    // At least 0.8 times the elements per second: at most 1.25 times the
    // time of a walk of the same elements.
    const int status = bench::runRegistered(argc, argv, [] {
        bench::printResult("screen reader walk of 240 elements", bench::realMs("screenReader"),
                           bench::realMs("bareLibatspi"), bench::Target::ratio(1.25));
    });
    // The child sits in its event loop and would not end by itself.
    fixture.kill();
    fixture.waitForFinished(3000);
    return status;
}
