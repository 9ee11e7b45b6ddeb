// parsePage and pageItems of a page of 1,200 lines and 240 blocks of every
// kind, beside one split of the text into lines and one walk of its
// user-perceived characters. The target is a ratio of at most 3.

#include "jobpage/PageParser.h"
#include "kit/Graphemes.h"
#include "MedianTime.h"
#include "BenchMain.h"
#include "ResultLine.h"
#include "TestPaths.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

using namespace vimsel;

namespace {

// Times parsePage() followed by pageItems() on one long text, against splitting that text into
// lines and counting its graphemes. main() builds the text once, before any benchmark runs, and
// both sides then only read it from this global. The medians taken afterwards give the reported
// ratio, and the checks run outside the timed calls.
QString g_page;

QString page()
{
    // An unreadable seed file gives an empty page; the check in main() for more than 100 blocks
    // guards against measuring that.
    QFile seed(vimsel::test::projectFile(QStringLiteral("tests/jobpage/corpus/full.md")));
    if (!seed.open(QIODevice::ReadOnly))
        return {};
    const QString one = QString::fromUtf8(seed.readAll());
    QStringList lines;
    // Repeats the seed until there are exactly 1,200 lines, cutting the last copy short: a seed of
    // 500 lines would give two whole copies and 200 lines of a third. Heading and quote lines get
    // the copy's number at their end, so "# Title" becomes "# Title0", then "# Title1", and
    // differs between copies. Even an empty seed splits into one empty line, so the loop ends.
    for (int copy = 0; lines.size() < 1200; ++copy)
        for (const QString& line : one.split(u'\n'))
            if (lines.size() < 1200)
                lines.append(line + (line.startsWith(u'#') || line.startsWith(u'>') ? QString::number(copy) : QString()));
    return lines.join(u'\n');
}

qsizetype baseline()
{
    const QStringList lines = g_page.split(u'\n');
    // Adding both results makes the return value depend on the split and on the walk, so neither
    // can be optimized away.
    return lines.size() + Graphemes::count(g_page);
}

void BM_ParsePage(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(pageItems(parsePage(g_page)));
}
BENCHMARK(BM_ParsePage)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_SplitAndWalk(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(baseline());
}
BENCHMARK(BM_SplitAndWalk)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    g_page = page();
    // The lines are joined without a trailing newline, so there is one more line than there are
    // newlines: 1,199 + 1.
    std::printf("page of %lld lines, %lld blocks\n", qint64(g_page.count(u'\n') + 1),
                qint64(parsePage(g_page).size()));
    bench::initialize(argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const double ours = bench::medianMs([] { benchmark::DoNotOptimize(pageItems(parsePage(g_page))); },
                                        bench::runCount(51));
    const double bare = bench::medianMs([] { benchmark::DoNotOptimize(baseline()); }, bench::runCount(51));
    constexpr const char* path = "parsePage + pageItems of 1,200 lines";
    // The page is parsed again here because the timed calls throw their results away.
    bench::checkWork(path, parsePage(g_page).size() > 100 && !pageItems(parsePage(g_page)).isEmpty(),
                     "ours read fewer blocks than the page holds");
    bench::checkWork(path, baseline() > g_page.count(u'\n'), "the floor walked nothing");
    std::printf("parsePage + pageItems %.3f ms, a split and a character walk %.3f ms, ratio %.2f (target <= 3.00)\n",
                ours, bare, ours / bare);
    bench::printResult(path, ours, bare, bench::Target::ratio(3.0));
    return 0;
}
