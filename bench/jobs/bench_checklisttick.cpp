// One checklist tick over 8 working jobs whose checklists hold 32,000 bytes
// each, on the main thread, beside a bare read of the same 8 files. The
// target is a ratio of at most 2.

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

#include <algorithm>
#include <cstdio>
#include <memory>

using namespace vimsel;

namespace {

// Times followChecklists() over eight started jobs against reading their eight checklist files
// whole. main() starts the jobs, writes the same generated checklist into each job's folder and
// notes the paths in g_files; both sides then work through these globals. The files do not change
// once written, so ticks after the first meet the same bytes again.
std::unique_ptr<BackgroundJobs> g_jobs;
QStringList g_files;

QByteArray checklist()
{
    QByteArray out;
    // A line is 74 to 76 bytes long, so stopping at the first size of 31,880 or more leaves the
    // text just below 32,000. Steps 0, 3, 6 and so on are ticked, one in three.
    for (int i = 0; out.size() < 32000 - 120; ++i)
        out += (i % 3 == 0 ? "- [x] " : "- [ ] ") + QByteArray("Step ") + QByteArray::number(i)
               + " of the plan, written out at some length so that it runs long\n";
    return out;
}

qint64 bareRead()
{
    qint64 total = 0;
    // A file that does not open adds nothing, so the total falls short of eight checklists and the
    // check in main() sees it. std::as_const keeps the loop from detaching the list.
    for (const QString& path : std::as_const(g_files)) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            total += file.readAll().size();
    }
    return total;
}

void BM_ChecklistTick(benchmark::State& state)
{
    for (auto _ : state)
        g_jobs->followChecklists();
}
BENCHMARK(BM_ChecklistTick)->Unit(benchmark::kMicrosecond)->UseRealTime();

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
    const BackgroundJobs::Hooks hooks = bench::benchJobHooks(8);
    g_jobs = std::make_unique<BackgroundJobs>(data.path(), runner, hooks);
    const QByteArray bytes = checklist();
    for (int i = 0; i < 8; ++i) {
        const auto job = g_jobs->startJob(QStringLiteral("Job %1").arg(i), QStringLiteral("b"), std::nullopt, std::nullopt);
        // QFile creates no folders, so the job's tmp folder must already exist once startJob()
        // returns; otherwise the open fails and the run ends with 1.
        const QString path = g_jobs->folder(*job) + QStringLiteral("/tmp/checklist.md");
        // The file is local to the loop body, so its destructor flushes and closes it before any
        // tick or bare read opens the path.
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return 1;
        g_files << path;
    }

    bench::initialize(argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const double ours = bench::medianMs([] { g_jobs->followChecklists(); }, 51);
    const double bare = bench::medianMs([] { benchmark::DoNotOptimize(bareRead()); }, 51);
    std::printf("checklist tick %.3f ms, bare read of the files %.3f ms, ratio %.2f (target <= 2.00)\n", ours, bare,
                ours / bare);
    constexpr const char* path = "checklist tick over 8 jobs";
    // Every job follows its checklist's steps; the floor read every file.
    const QList<Job> jobs = g_jobs->jobs();
    // The count is tested as well because all_of is true for an empty list. A job whose progress
    // still has zero as its second number has taken no steps from its checklist.
    bench::checkWork(path, jobs.size() == 8 && std::all_of(jobs.cbegin(), jobs.cend(), [](const Job& job) {
                               return job.checklistProgress().second > 0;
                           }),
                     "ours did not read the checklists");
    bench::checkWork(path, bareRead() == 8 * checklist().size(), "the floor did not read the files");
    // Milliseconds times 1000 give the microseconds named as the unit.
    bench::printResult(path, ours * 1000, bare * 1000, bench::Target::ratio(2.0), "µs");
    // Released before main() returns, while the runner and the temporary folder it was built with
    // still exist.
    g_jobs.reset();
    return 0;
}
