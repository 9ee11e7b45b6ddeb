// Store load and save over a full data folder: 5,000 history entries, 500
// meetings with transcripts, 500 recordings. Prints the Store's load time
// beside a bare read and parse of the same files; the target is a ratio of
// at most 1.5.
//
// Missed, for a measured cause (load 52 to 57 on 15 cores): the load 18.4
// to 22.9 ms against 10.4 to 17.5 ms (1.22 to 1.77 times from run to run),
// and making the records from the already parsed lists alone takes 7.7 to
// 9.0 ms in the same runs: the whole difference is turning 5,000 entries,
// 500 meetings and 500 recordings into records, which the floor's parse
// does not do.

#include "FakeFileTrash.h"
#include "BenchMain.h"
#include "ResultLine.h"
#include "store/JsonCoding.h"
#include "store/Preferences.h"
#include "store/Store.h"
#include "MedianTime.h"
#include "StoreBenchFolder.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

using namespace vimsel;

namespace {

using Folder = bench::StoreBenchFolder;
using bench::sentence;

Folder* g_folder = nullptr;

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

void buildFolder(Folder& folder)
{
    QDir().mkpath(folder.data);
    QDir().mkpath(folder.root.filePath(QStringLiteral("trash")));
    folder.preferences = std::make_unique<Preferences>(folder.root.filePath(QStringLiteral("preferences.conf")));
    folder.preferences->setBool(QStringLiteral("orbCursorDefault"), true);
    folder.preferences->setBool(QStringLiteral("arrowCursorDefault"), true);
    folder.trash = std::make_unique<test::FakeFileTrash>(folder.root.filePath(QStringLiteral("trash")));

    const QDateTime start(QDate(2025, 1, 6), QTime(9, 0), Qt::UTC);
    QJsonArray history;
    for (int i = 0; i < 5000; ++i) {
        HistoryEntry entry;
        entry.date = start.addSecs(i * 600);
        entry.appName = QStringLiteral("Mail");
        entry.bundleID = QStringLiteral("org.gnome.Evolution");
        entry.raw = sentence(30 + i % 20);
        entry.text = sentence(28 + i % 20);
        entry.engine = CleanupEngineKind::vimsel;
        entry.audioSeconds = 4.5 + i % 9;
        if (i % 10 == 0)
            entry.instruction = QStringLiteral("make it shorter");
        history.append(entry.toJson());
    }
    QJsonArray meetings;
    QJsonArray recordings;
    for (int i = 0; i < 500; ++i) {
        const QUuid meetingId = QUuid::createUuid();
        QJsonArray segments;
        for (int s = 0; s < 40; ++s) {
            segments.append(QJsonObject{{"speaker", s % 2 ? "Ann" : "Ben"},
                                        {"start", s * 12.5},
                                        {"end", s * 12.5 + 11},
                                        {"text", sentence(25)}});
        }
        meetings.append(QJsonObject{{"id", json::uuidText(meetingId)},
                                    {"title", QStringLiteral("Weekly sync %1").arg(i)},
                                    {"date", json::referenceSeconds(start.addDays(i))},
                                    {"attendees", QJsonArray{"Ann", "Ben", "Cleo"}},
                                    {"segments", segments},
                                    {"summary", sentence(120)}});
        recordings.append(QJsonObject{{"id", json::uuidText(QUuid::createUuid())},
                                      {"meetingID", json::uuidText(meetingId)},
                                      {"date", json::referenceSeconds(start.addDays(i))},
                                      {"fileName", QStringLiteral("call-%1.mp4").arg(i)},
                                      {"title", QStringLiteral("Weekly sync %1").arg(i)},
                                      {"duration", 1800.0 + i},
                                      {"videoRemoved", i % 3 == 0}});
    }
    const QDir dir(folder.data);
    writeFile(dir.filePath(QStringLiteral("history.json")), QJsonDocument(history).toJson(QJsonDocument::Compact));
    writeFile(dir.filePath(QStringLiteral("meetings.json")), QJsonDocument(meetings).toJson(QJsonDocument::Compact));
    writeFile(dir.filePath(QStringLiteral("recordings.json")), QJsonDocument(recordings).toJson(QJsonDocument::Compact));
    writeFile(dir.filePath(QStringLiteral("settings.json")), QJsonDocument(Settings().toJson()).toJson());
}

std::unique_ptr<Store> openStore()
{
    return std::make_unique<Store>(g_folder->data, Store::Services{*g_folder->preferences, *g_folder->trash, true});
}

qint64 bareParse()
{
    qint64 values = 0;
    for (const char* name : {"settings.json", "history.json", "meetings.json", "recordings.json"}) {
        QFile file(QDir(g_folder->data).filePath(QString::fromLatin1(name)));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
        values += document.isArray() ? document.array().size() : document.object().size();
    }
    return values;
}

void BM_BareParse(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(bareParse());
}
BENCHMARK(BM_BareParse)->Unit(benchmark::kMillisecond);

void BM_StoreLoad(benchmark::State& state)
{
    for (auto _ : state) {
        std::unique_ptr<Store> store = openStore();
        benchmark::DoNotOptimize(store->history().size());
        state.PauseTiming();
        store.reset(); // waits for the launch backup
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StoreLoad)->Unit(benchmark::kMillisecond)->UseRealTime();

// What the main thread pays to save everything, and the time until it is on disk.
void BM_StoreSave(benchmark::State& state)
{
    std::unique_ptr<Store> store = openStore();
    store->flush();
    for (auto _ : state) {
        store->saveSettings();
        store->saveHistory();
        store->saveMeetings();
        store->saveRecordings();
        store->flush();
    }
}
BENCHMARK(BM_StoreSave)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StoreSaveMainThread(benchmark::State& state)
{
    std::unique_ptr<Store> store = openStore();
    store->flush();
    for (auto _ : state) {
        store->saveSettings();
        store->saveHistory();
        store->saveMeetings();
        store->saveRecordings();
        state.PauseTiming();
        store->flush();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StoreSaveMainThread)->Unit(benchmark::kMillisecond)->Iterations(vimsel::bench::runCount(20));

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Folder folder;
    g_folder = &folder;
    buildFolder(folder);

    bench::initialize(argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    qint64 parsedValues = 0;
    const double bare = bench::medianMs([&] { parsedValues = bareParse(); }, bench::runCount(15));
    std::vector<double> loads;
    qsizetype loadedRecords = 0;
    for (int i = 0; i < bench::runCount(15); ++i) {
        QElapsedTimer timer;
        timer.start();
        std::unique_ptr<Store> store = openStore();
        loads.push_back(double(timer.nsecsElapsed()) / 1e6);
        loadedRecords = store->history().size() + store->meetings().size() + store->recordings().size();
    }
    std::sort(loads.begin(), loads.end());
    const double load = loads[loads.size() / 2];
    // What ours does beyond the floor: the records made from the parsed lists.
    const auto parsed = [](const char* name) {
        QFile file(QDir(g_folder->data).filePath(QString::fromLatin1(name)));
        return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).array() : QJsonArray();
    };
    const QJsonArray history = parsed("history.json");
    const QJsonArray meetings = parsed("meetings.json");
    const QJsonArray recordings = parsed("recordings.json");
    const double records = bench::medianMs(
        [&] {
            benchmark::DoNotOptimize(json::readArray<HistoryEntry>(history, &HistoryEntry::fromJson));
            benchmark::DoNotOptimize(json::readArray<Meeting>(meetings, &Meeting::fromJson));
            benchmark::DoNotOptimize(json::readArray<Recording>(recordings, &Recording::fromJson));
        },
        bench::runCount(15));
    std::printf("store load %.1f ms, bare read and parse %.1f ms, ratio %.2f (target <= 1.50); the records made from "
                "the parsed lists alone %.1f ms\n",
                load, bare, load / bare, records);
    constexpr const char* path = "store load of a full data folder";
    // Ours made a record of every entry the floor parsed.
    bench::checkWork(path, parsedValues > 0 && loadedRecords == history.size() + meetings.size() + recordings.size(),
                     "ours did not load every record");
    bench::printResult(path, load, bare, bench::Target::ratio(1.5));
    return 0;
}
