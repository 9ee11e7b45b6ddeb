// The job page's refresh tick, load(), of an unchanged page of 240 blocks,
// beside a bare read of the same file. The target is a ratio of at most 1.2.

#include "jobpage/JobPageWindow.h"
#include "jobs/BackgroundJobs.h"
#include "BenchJobs.h"
#include "BenchMain.h"
#include "ResultLine.h"
#include "MedianTime.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

using namespace vimsel;

namespace {

// Times repeated load() calls on one page that stays open for the whole run against reading the
// page's file whole. main() starts a job, writes the generated text into its folder as page.md and
// opens the page on it. The benchmark loops and the median timings after them reach these objects
// through the globals, so main() must fill them before any benchmark runs. Nothing rewrites the
// file after that, so what is timed is a load with no change to show.
std::unique_ptr<BackgroundJobs> g_jobs;
// Holds a bare pointer to *g_jobs through its dependencies, so it must be destroyed before g_jobs.
std::unique_ptr<JobPageWindow> g_page;
QString g_file;

// 240 blocks of every common kind, about 1,200 lines.
QByteArray page()
{
    QByteArray out = "# A page of many blocks\n> The answer in one line\n";
    // The two opening lines and five newlines per section (the stat line ends in two) pass the
    // limit at 230 sections: 2 + 5 * 229 = 1147 goes on, 2 + 5 * 230 = 1152 stops.
    for (int i = 0; out.count('\n') < 1150; ++i) {
        out += "## Section " + QByteArray::number(i) + "\n";
        out += "A paragraph with **bold** words and a [link](https://example.com/" + QByteArray::number(i) + ").\n";
        out += "- a bullet about item " + QByteArray::number(i) + "\n";
        out += "::stat Items | " + QByteArray::number(i * 3) + " | up\n\n";
    }
    return out;
}

qint64 bareRead()
{
    QFile file(g_file);
    // A file that does not open counts as 0 bytes, which the check after the timings tests for.
    return file.open(QIODevice::ReadOnly) ? file.readAll().size() : 0;
}

void BM_Load(benchmark::State& state)
{
    for (auto _ : state)
        g_page->load();
}
BENCHMARK(BM_Load)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_BareRead(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(bareRead());
}
BENCHMARK(BM_BareRead)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir data;
    bench::NoRunner runner;
    const BackgroundJobs::Hooks hooks = bench::benchJobHooks(1);
    g_jobs = std::make_unique<BackgroundJobs>(data.path(), runner, hooks);
    const auto job = g_jobs->startJob(QStringLiteral("Bench"), QStringLiteral("b"), std::nullopt, std::nullopt);
    g_file = QDir(g_jobs->folder(*job)).filePath(QStringLiteral("page.md"));
    QFile file(g_file);
    const QByteArray bytes = page();
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return 1;
    // QFile buffers its writes, so the file is closed before the page and the bare read open it by
    // path.
    file.close();
    JobPageWindow::Dependencies deps;
    deps.jobs = g_jobs.get();
    g_page = std::make_unique<JobPageWindow>(deps);
    g_page->open(job->id);
    std::printf("page of %lld bytes, %lld blocks\n", qint64(bytes.size()), qint64(g_page->model().blocks().size()));

    bench::initialize(argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const double ours = bench::medianMs([] { g_page->load(); }, 201);
    const double bare = bench::medianMs([] { benchmark::DoNotOptimize(bareRead()); }, 201);
    std::printf("load of an unchanged page %.4f ms, bare read %.4f ms, ratio %.2f (target <= 1.20)\n", ours, bare,
                ours / bare);
    // The page stays whole after its loads; the floor read its bytes.
    bench::checkWork("job page load of an unchanged page", !g_page->model().blocks().isEmpty() && bareRead() > 0,
                     "a side read no page");
    // The medians are in milliseconds; times 1000 they match the unit given here. The ratio is the
    // same either way.
    bench::printResult("job page load of an unchanged page", ours * 1000, bare * 1000, bench::Target::ratio(1.2),
                       "µs");
    // As globals these would outlive the application, the runner and the temporary folder, which
    // are locals of main(). They are released here while those still exist, the page first because
    // it points to the jobs.
    g_page.reset();
    g_jobs.reset();
    return 0;
}
