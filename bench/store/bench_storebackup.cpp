// The launch over a 50 MB meetings.json whose newest backup is already
// current: the Store's creation until its launch backup is done, beside a
// bare read and parse of the same file. The target is a ratio of at most
// 1.5, and no backup copy written.
//
// The ratio misses for a measured cause: the store must make its records.
// Full runs at load 17-26 on 15 cores, on a 53.7 MB file: 371 against
// 203 ms (1.83), 379 against 208 ms (1.82), 368 against 195 ms (1.89),
// the backup check 11.5 ms of it (it runs on the writer's thread while the
// file loads). perf over ours: reading and parsing the file is 56% of the
// launch, as long as the floor; the other 44% (about 160 ms) is making the
// 500 meetings and their 100,000 transcript segments from the parsed JSON,
// a field looked up and a string copied out for each.

#include "FakeFileTrash.h"
#include "BenchMain.h"
#include "ResultLine.h"
#include "store/JsonCoding.h"
#include "store/Meeting.h"
#include "store/Preferences.h"
#include "store/Store.h"
#include "store/StoreBackups.h"
#include "MedianTime.h"
#include "StoreBenchFolder.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <sys/stat.h>
#include <vector>

using namespace vimsel;

namespace {

using Folder = bench::StoreBenchFolder;
using bench::sentence;

Folder* g_folder = nullptr;

// About 50 MB: 500 meetings of 200 transcript segments each, as the store
// writes them.
QByteArray meetingsJson()
{
    const QDateTime start(QDate(2025, 1, 6), QTime(9, 0), Qt::UTC);
    QJsonArray meetings;
    for (int i = 0; i < 500; ++i) {
        Meeting meeting;
        meeting.id = QUuid::createUuid();
        meeting.title = QStringLiteral("Weekly sync %1").arg(i);
        meeting.date = start.addDays(i);
        meeting.duration = 200 * 12.5;
        for (int s = 0; s < 200; ++s)
            meeting.segments.append({s % 2 ? QStringLiteral("Ann") : QStringLiteral("Ben"), s * 12.5, s * 12.5 + 11,
                                     sentence(60 + s % 7)});
        meetings.append(meeting.toJson());
    }
    return QJsonDocument(meetings).toJson(QJsonDocument::Compact);
}

void buildFolder(Folder& folder)
{
    QDir().mkpath(folder.data);
    QDir().mkpath(folder.root.filePath(QStringLiteral("trash")));
    folder.preferences = std::make_unique<Preferences>(folder.root.filePath(QStringLiteral("preferences.conf")));
    folder.preferences->setBool(QStringLiteral("orbCursorDefault"), true);
    folder.preferences->setBool(QStringLiteral("arrowCursorDefault"), true);
    folder.trash = std::make_unique<test::FakeFileTrash>(folder.root.filePath(QStringLiteral("trash")));
    QFile file(QDir(folder.data).filePath(QStringLiteral("meetings.json")));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(meetingsJson());
    // The first launch makes the backup every later one finds current.
    Store(folder.data, Store::Services{*folder.preferences, *folder.trash, true}).flush();
}

// Each backup by name and inode: a copy written anew has a new inode.
QStringList backupFiles()
{
    const QDir folder(StoreBackups(g_folder->data).folder());
    QStringList out;
    for (const QString& name : folder.entryList(QDir::Files, QDir::Name)) {
        struct stat info {};
        ::stat(QFile::encodeName(folder.filePath(name)).constData(), &info);
        out.append(name + QLatin1Char(' ') + QString::number(info.st_ino));
    }
    return out;
}

// The last launch's backup step, from the Store's creation to its end.
double g_backupMs = 0;

qsizetype g_launchedMeetings = 0;

void launch()
{
    Store store(g_folder->data, Store::Services{*g_folder->preferences, *g_folder->trash, true});
    QElapsedTimer timer;
    timer.start();
    store.flush(); // the launch backup
    g_backupMs = double(timer.nsecsElapsed()) / 1e6;
    g_launchedMeetings = store.meetings().size();
}

qint64 bareRead()
{
    QFile file(QDir(g_folder->data).filePath(QStringLiteral("meetings.json")));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    return QJsonDocument::fromJson(file.readAll()).array().size();
}

void BM_BareRead(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(bareRead());
}
BENCHMARK(BM_BareRead)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LaunchWithCurrentBackup(benchmark::State& state)
{
    for (auto _ : state)
        launch();
}
BENCHMARK(BM_LaunchWithCurrentBackup)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Folder folder;
    g_folder = &folder;
    buildFolder(folder);
    const QStringList backupsBefore = backupFiles();

    bench::initialize(argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    qint64 bareMeetings = 0;
    const double bare = bench::medianMs([&] { bareMeetings = bareRead(); }, bench::runCount(9));
    const double load = bench::medianMs(launch, bench::runCount(9));
    constexpr const char* path = "launch over a 50 MB meetings.json with a current backup";
    // Both read every meeting.
    bench::checkWork(path, bareMeetings > 0 && g_launchedMeetings == bareMeetings, "the two read other meetings");
    const qint64 bytes = QFileInfo(QDir(folder.data).filePath(QStringLiteral("meetings.json"))).size();
    const QStringList backupsAfter = backupFiles();
    const auto written = std::count_if(backupsAfter.begin(), backupsAfter.end(),
                                       [&](const QString& backup) { return !backupsBefore.contains(backup); });
    std::printf("meetings.json %.1f MB: launch %.1f ms (of which the backup check %.1f ms), bare read and parse "
                "%.1f ms, ratio %.2f (target <= 1.50); backup copies written by the launches: %s (target none)\n",
                double(bytes) / 1e6, load, g_backupMs, bare, load / bare,
                backupsAfter == backupsBefore ? "none" : "some");
    bench::printResult(path, load, bare,
                       bench::Target::ratio(1.5));
    bench::printResult("backup copies written by the launches", double(written), 0, bench::Target::limit(0), "copies");
    return 0;
}
