// A job's event stream of 20 MB, printed by a stand-in agent (cat), handled
// by the agent process and the event stream, beside a bare QProcess that
// splits the same bytes into lines and decodes each as JSON. The target is
// a ratio of at most 1.5.
//
// It meets or misses by a few hundredths for a measured cause: the events
// made from the JSON. Full runs at load 6-16 on 15 cores: 339 against
// 223 ms (1.52), 357 against 232 ms (1.54), 392 against 245 ms (1.60),
// 358 against 244 ms (1.47). perf over both: ours spends 22% of the
// samples decoding the lines as JSON, as the floor does, and 16% making
// the job's events from them (their members looked up and copied out),
// which the floor goes without; the floor's whole is 25%.

#include "jobs/AgentEventStream.h"
#include "jobs/AgentProcess.h"
#include "MedianTime.h"
#include "BenchMain.h"
#include "ResultLine.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <cstdio>

using namespace vimsel;

namespace {

QString g_events;

QByteArray eventLines(qsizetype bytes)
{
    const QList<QByteArray> kinds{
        R"({"type":"item.started","item":{"type":"command_execution","command":"python3 make_report.py --pages 12"}})",
        R"({"type":"item.completed","item":{"type":"web_search","query":"current kettle prices in Berlin shops"}})",
        R"({"type":"item.updated","item":{"type":"agent_message","text":"Looking at the figures now.\nThe first table is done."}})",
        R"({"type":"item.updated","item":{"type":"todo_list","items":[{"text":"Find prices","completed":true},{"text":"Compare"},{"text":"Write the report"}]}})",
    };
    QByteArray out;
    out.reserve(bytes + 256);
    for (int i = 0; out.size() < bytes; ++i)
        out += kinds.at(i % kinds.size()) + '\n';
    return out;
}

int handleWithStream()
{
    Job job;
    int updates = 0;
    AgentEventStream stream({[&](const QUuid&, const std::function<void(Job&)>& change) {
                                 change(job);
                                 ++updates;
                             },
                             {}});
    AgentProcess process;
    QEventLoop loop;
    QObject::connect(&process, &AgentProcess::output, &process,
                     [&](const QByteArray& chunk) { stream.receive(job.id, chunk); });
    QObject::connect(&process, &AgentProcess::ended, &loop, &QEventLoop::quit);
    if (!process.start(QStringLiteral("/bin/cat"), {g_events}, QProcessEnvironment::systemEnvironment(), QString()))
        return -1;
    process.writeInput({});
    loop.exec();
    return updates;
}

int handleBare()
{
    QProcess process;
    QByteArray buffer;
    int lines = 0;
    auto drain = [&] {
        buffer += process.readAllStandardOutput();
        qsizetype start = 0;
        for (qsizetype feed = buffer.indexOf('\n'); feed >= 0; feed = buffer.indexOf('\n', start)) {
            if (QJsonDocument::fromJson(buffer.mid(start, feed - start)).isObject())
                ++lines;
            start = feed + 1;
        }
        buffer.remove(0, start);
    };
    QEventLoop loop;
    QObject::connect(&process, &QProcess::readyReadStandardOutput, &process, drain);
    QObject::connect(&process, &QProcess::finished, &loop, [&] {
        drain();
        loop.quit();
    });
    process.start(QStringLiteral("/bin/cat"), {g_events});
    loop.exec();
    return lines;
}

void BM_EventStream(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(handleWithStream());
}
BENCHMARK(BM_EventStream)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BareSplit(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(handleBare());
}
BENCHMARK(BM_BareSplit)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    g_events = dir.filePath(QStringLiteral("events.jsonl"));
    QFile file(g_events);
    if (!file.open(QIODevice::WriteOnly) || file.write(eventLines(20 * 1000 * 1000)) < 0)
        return 1;
    file.close();

    bench::initialize(argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    int updates = 0;
    int lines = 0;
    const double ours = bench::medianMs([&] { updates = handleWithStream(); }, 7);
    const double bare = bench::medianMs([&] { lines = handleBare(); }, 7);
    // Both read the events: ours turns them into the job's updates.
    bench::checkWork("event stream of 20 MB", updates > 0 && lines > 0, "a side read no events");
    std::printf("event stream %.1f ms, bare QProcess split and decode %.1f ms, ratio %.2f (target <= 1.50)\n", ours,
                bare, ours / bare);
    bench::printResult("event stream of 20 MB", ours, bare, bench::Target::ratio(1.5));
    return 0;
}
