// The thumbnail of a one-hour MP4 (640 × 360, made by ffmpeg): our picture
// at 2 s into a 640 × 640 box written as JPEG, beside "ffmpeg -ss 2
// -frames:v 1" writing the same picture. Prints both medians and their
// ratio (target <= 1.20).

#include "BenchMain.h"
#include "ResultLine.h"
#include "MedianTime.h"
#include "StoreFixture.h"
#include "TaskResult.h"

#include "platform/media/FfmpegMediaFiles.h"
#include "recordings/RecordingThumbnails.h"

#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

using namespace vimsel;

namespace {

QTemporaryDir g_dir;
std::vector<double> g_ours;
std::vector<double> g_theirs;

QString movie()
{
    return g_dir.filePath(QStringLiteral("hour.mp4"));
}

bool makeMovie()
{
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {"-v", "error", "-f", "lavfi", "-i", "testsrc=size=640x360:rate=5:duration=3600", "-c:v", "libx264",
                  "-preset", "ultrafast", "-g", "50", "-pix_fmt", "yuv420p", "-y", movie()});
    return ffmpeg.waitForFinished(600'000) && ffmpeg.exitCode() == 0;
}

void BM_FfmpegFrame(benchmark::State& state)
{
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        QProcess ffmpeg;
        ffmpeg.start(QStringLiteral("ffmpeg"), {"-v", "error", "-ss", "2", "-i", movie(), "-frames:v", "1", "-q:v",
                                                "4", "-y", g_dir.filePath(QStringLiteral("theirs.jpg"))});
        if (!ffmpeg.waitForFinished(60'000) || ffmpeg.exitCode() != 0) {
            state.SkipWithError("ffmpeg did not run");
            return;
        }
        g_theirs.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
}
BENCHMARK(BM_FfmpegFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void BM_Thumbnail(benchmark::State& state)
{
    test::StoreFixture fixture;
    platform::FfmpegMediaFiles media;
    Recording recording;
    recording.id = QUuid::createUuid();
    recording.duration = 3600;
    recording.fileName = QStringLiteral("hour.mp4");
    recording.folderPath = g_dir.path();
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        test::runTask(RecordingThumbnails::make(recording, media, fixture.preferences, fixture.dataPath));
        g_ours.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
}
BENCHMARK(BM_Thumbnail)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

} // namespace

int main(int argc, char** argv)
{
    if (!makeMovie()) {
        std::fprintf(stderr, "ffmpeg could not make the test movie\n");
        return 1;
    }
    return bench::runBenchmarks(argc, argv, [] {
        const double ours = bench::median(g_ours);
        const double theirs = bench::median(g_theirs);
        std::printf("one-hour movie: ours %.1f ms, ffmpeg %.1f ms, ratio %.2f (target <= 1.20)\n", ours, theirs,
                    theirs > 0 ? ours / theirs : 0);
        bench::printResult("thumbnail of a one-hour movie", ours, theirs, bench::Target::ratio(1.2));
    });
}
