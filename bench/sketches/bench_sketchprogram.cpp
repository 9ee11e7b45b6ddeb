// A 300-part sketch program streamed in 40-character chunks through the
// sandboxed runner: from the first chunk until the last part has arrived,
// beside the same statements in a bare in-process QJSEngine whose shape
// function only makes the part's handle. The target is a ratio of at
// most 1.5.

#include "BenchMain.h"
#include "ResultLine.h"
#include "MedianTime.h"
#include "TestPaths.h"
#include "sketches/SandboxedSketchRuntime.h"
#include "sketches/model/StatementCutter.h"

#include <benchmark/benchmark.h>

#include <QJSEngine>
#include <QElapsedTimer>
#include <QSemaphore>

#include <cstdio>

using namespace vimsel;

namespace {

// One program text is timed two ways: sandboxed() feeds it to the runner and blocks until the
// event callback has counted 300 parts, while bare() cuts it into statements and evaluates them in
// this process. The registered benchmarks report each side alone; the result main prints comes
// from its own runs and their medians.
constexpr const char* path = "300 sketch parts through the runner";

QString program()
{
    QString text;
    // Twenty parts to a row, the row by integer division: part 45 stands at x = 5 * 0.2 = 1 and y
    // = 2 * 0.2 = 0.4.
    for (int i = 0; i < 300; ++i)
        text += QStringLiteral("box({size: [0.1, 0.1, 0.1], at: [%1, %2, 0], color: '#336699'})\n").arg(i % 20 * 0.2).arg(i / 20 * 0.2);
    return text;
}

double sandboxed(const QString& text)
{
    // Declared before the runtime, as its callback uses them by reference. acquire() runs no event
    // loop, so the callback cannot depend on this thread's.
    QSemaphore ready, done;
    std::atomic<int> parts{0};
    SandboxedSketchRuntime runtime(
        [&](const SketchEvent& event) {
            if (event.as<SketchEvent::Title>())
                ready.release();
            // Equality releases once, at the 300th part; other events are not counted.
            if (event.as<SketchEvent::Part>() && ++parts == 300)
                done.release();
        },
        vimsel::test::builtFile("SKETCH_RUNNER"));
    // The runner's start-up is not the program's cost.
    runtime.feed(QStringLiteral("title('ready');"));
    // The title's event shows that the runner is up and running statements, so the clock can
    // start.
    ready.acquire();
    QElapsedTimer timer;
    timer.start();
    // The chunks ignore statement ends: the first statement has 62 characters with its newline and
    // ends in the second chunk.
    for (qsizetype at = 0; at < text.size(); at += 40)
        runtime.feed(text.mid(at, 40));
    runtime.finish({});
    // Has no time limit: with fewer than 300 parts it would block for good.
    done.acquire();
    return double(timer.nsecsElapsed()) / 1e6;
}

double bare(const QString& text)
{
    QJSEngine js;
    js.globalObject().setProperty(QStringLiteral("box"), js.evaluate(QStringLiteral(
        "(function (o) { return {id: 1, name: 'box', at: o.at, turn: [0, 0, 0], scale: [1, 1, 1], visible: true, glow: 0} })")));
    int made = 0;
    QElapsedTimer timer;
    timer.start();
    // The cutting is inside the timed part, the making of the engine and of box before it.
    for (const QString& statement : StatementCutter::split(text, true).statements)
        made += !js.evaluate(statement).isError();
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    bench::checkWork(path, made == 300, "the bare engine did not make the 300 parts");
    return ms;
}

void BM_Bare(benchmark::State& state)
{
    const QString text = program();
    for (auto _ : state)
        benchmark::DoNotOptimize(bare(text));
}
BENCHMARK(BM_Bare)->Unit(benchmark::kMillisecond);

void BM_Sandboxed(benchmark::State& state)
{
    const QString text = program();
    // From milliseconds to the seconds the library expects: 30 becomes 0.03.
    for (auto _ : state)
        state.SetIterationTime(sandboxed(text) / 1000);
}
BENCHMARK(BM_Sandboxed)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(vimsel::bench::runCount(10));

} // namespace

int main(int argc, char** argv)
{
    return bench::runBenchmarks(argc, argv, [] {
        const QString text = program();
        std::vector<double> runs, bares;
        // The two sides take turns, so a slow spell of the machine falls on both.
        for (int i = 0; i < bench::runCount(9); ++i) {
            runs.push_back(sandboxed(text));
            bares.push_back(bare(text));
        }
        const double run = bench::median(runs), base = bench::median(bares);
        std::printf("300 parts through the runner %.1f ms, bare QJSEngine %.1f ms, ratio %.2f (target <= 1.50)\n", run,
                    base, run / base);
        bench::printResult(path, run, base, bench::Target::ratio(1.5));
    });
}
