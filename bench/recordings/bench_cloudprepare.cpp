// Preparing a one-hour video's sound for the cloud: FileTranscriber's audio
// export (an M4A in a private folder) beside `ffmpeg -vn -c:a aac` on the
// same file. Prints both times and their ratio (target <= 1.2).

#include "BenchMain.h"
#include "ResultLine.h"
#include "MedianTime.h"
#include "TaskResult.h"

#include "platform/media/FfmpegMediaFiles.h"
#include "platform/speechrec/PocketSphinxRecognitionService.h"
#include "recordings/FileTranscriber.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

using namespace vimsel;

namespace {

QTemporaryDir g_dir;
QString g_movie;
std::vector<double> g_ours;
std::vector<double> g_theirs;

// An hour of a small test picture with a tone, as a call recording is shaped.
bool makeMovie()
{
    g_movie = g_dir.filePath(QStringLiteral("hour.mp4"));
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                  QStringLiteral("-i"), QStringLiteral("testsrc=size=320x180:rate=5:duration=3600"),
                  QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                  QStringLiteral("sine=frequency=440:sample_rate=48000:duration=3600"), QStringLiteral("-c:v"),
                  QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("ultrafast"),
                  QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-shortest"), g_movie});
    return ffmpeg.waitForFinished(600'000) && ffmpeg.exitCode() == 0;
}

void BM_FfmpegAudioOnly(benchmark::State& state)
{
    int run = 0;
    for (auto _ : state) {
        const QString out = g_dir.filePath(QStringLiteral("theirs-%1.m4a").arg(run++));
        QElapsedTimer timer;
        timer.start();
        QProcess ffmpeg;
        ffmpeg.start(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"),
                                                g_movie, QStringLiteral("-vn"), QStringLiteral("-c:a"),
                                                QStringLiteral("aac"), out});
        if (!ffmpeg.waitForFinished(600'000) || ffmpeg.exitCode() != 0) {
            state.SkipWithError("ffmpeg did not run");
            return;
        }
        g_theirs.push_back(double(timer.nsecsElapsed()) / 1e9);
        QFile::remove(out);
    }
}
BENCHMARK(BM_FfmpegAudioOnly)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_PrepareForCloud(benchmark::State& state)
{
    platform::FfmpegMediaFiles media;
    platform::PocketSphinxRecognitionService speech;
    FileTranscriber transcriber({media, speech});
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const auto result = test::runTask(transcriber.audioFile(g_movie));
        if (result.error || !result.value || !result.value->isExported()) {
            state.SkipWithError("the sound was not exported");
            return;
        }
        g_ours.push_back(double(timer.nsecsElapsed()) / 1e9);
    }
}
BENCHMARK(BM_PrepareForCloud)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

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
        std::printf("one hour of video: ours %.2f s, ffmpeg -vn -c:a aac %.2f s\n", ours, theirs);
        bench::printResult("one hour of video's sound prepared for the cloud", ours, theirs, bench::Target::ratio(1.2),
                           "s");
        if (theirs > 0)
            std::printf("ratio ours / ffmpeg: %.2f (target <= 1.2)\n", ours / theirs);
    });
}
