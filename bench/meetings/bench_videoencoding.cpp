// Filming a 1920 × 1080 display at 15 fps for 10 s while a moving picture
// plays on it: the screen stream and the part writer beside `ffmpeg -f
// x11grab -c:v libx264 -preset veryfast` on the same server. Prints the CPU
// time of each, their ratio (target <= 1.2) and the frames we dropped
// (target 0).

#include "BenchMain.h"
#include "ResultLine.h"
#include "XServer.h"

#include "platform/ChildProcess.h"
#include "platform/capture/X11ScreenStream.h"
#include "platform/media/FfmpegPartWriter.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <sys/resource.h>

#include <atomic>
#include <cstdio>

using namespace vimsel;

namespace {

// Films one X server twice, one side after the other, and compares processor time rather than wall
// time. The server and a player that keeps its picture moving are started before the benchmarks
// run. Our side is read from this process's own usage; ffmpeg is a child, read from the usage of
// finished children. Each benchmark leaves its figures in globals that the closing report prints,
// a later round replacing an earlier one.
constexpr int seconds = 10;
constexpr int rate = 15;

QTemporaryDir g_dir;
test::XServer* g_server = nullptr;
double g_ours = 0;
double g_theirs = 0;
int g_dropped = 0;

// User and system time are added, over all threads for RUSAGE_SELF. With 3 s and 400,000 µs of
// user time and 1 s and 200,000 µs of system time it gives 4 + 0.6 = 4.6 s. RUSAGE_CHILDREN counts
// only children that have ended and been waited for.
double cpuSeconds(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void BM_Ours(benchmark::State& state)
{
    for (auto _ : state) {
        const QString part = g_dir.filePath(QStringLiteral("ours.mp4"));
        QFile::remove(part);
        QString error;
        platform::VideoPartWriter::Settings settings{part, QSize(1920, 1080), rate, true, true};
        std::shared_ptr<platform::VideoPartWriter> writer = platform::FfmpegPartWriter::open(settings, &error);
        if (!writer) {
            state.SkipWithError(error.toUtf8().constData());
            return;
        }
        platform::X11ScreenStream stream(g_server->display());
        // This thread sleeps through the filming without an event loop, so the frames that arrive
        // meanwhile are counted on another thread.
        std::atomic<int> frames = 0;
        const double before = cpuSeconds(RUSAGE_SELF);
        const auto failed = stream.start({0, QRect(0, 0, 1920, 1080), 0}, std::nullopt, rate,
                                         [&](const platform::ScreenImage& frame) {
                                             ++frames;
                                             writer->addFrame(frame);
                                         },
                                         [](const QString&) {});
        if (failed) {
            state.SkipWithError(failed->toUtf8().constData());
            return;
        }
        QThread::sleep(seconds);
        // The stream stops before the part is finished because its callback hands frames to the
        // writer. The usage is read after finish, so closing the part counts too.
        stream.stop();
        writer->finish();
        g_ours = cpuSeconds(RUSAGE_SELF) - before;
        // 10 s at 15 fps should bring 150 frames: 147 give 3 dropped, and 151 give 0 rather than
        // -1.
        g_dropped = std::max(0, seconds * rate - frames.load());
    }
}
BENCHMARK(BM_Ours)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(vimsel::bench::runCount(1));

void BM_FfmpegX11Grab(benchmark::State& state)
{
    for (auto _ : state) {
        const QString movie = g_dir.filePath(QStringLiteral("theirs.mp4"));
        QFile::remove(movie);
        const double before = cpuSeconds(RUSAGE_CHILDREN);
        QProcess ffmpeg;
        platform::ChildProcess::prepare(ffmpeg);
        ffmpeg.start(QStringLiteral("ffmpeg"),
                     {"-v", "error", "-f", "x11grab", "-framerate", QString::number(rate), "-video_size", "1920x1080",
                      "-i", g_server->display(), "-t", QString::number(seconds), "-c:v", "libx264", "-preset",
                      "veryfast", "-bf", "0", "-pix_fmt", "yuv420p", movie});
        if (!ffmpeg.waitForFinished(120'000) || ffmpeg.exitCode() != 0) {
            state.SkipWithError("ffmpeg -f x11grab did not run");
            return;
        }
        // ffmpeg has been waited for by now, so its time is in the children's total. A player
        // still running adds nothing to it.
        g_theirs = cpuSeconds(RUSAGE_CHILDREN) - before;
    }
}
BENCHMARK(BM_FfmpegX11Grab)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(vimsel::bench::runCount(1));

} // namespace

int main(int argc, char** argv)
{
    test::XServer server;
    if (!server.start(1920, 1080)) {
        std::fprintf(stderr, "%s\n", qPrintable(server.errorString()));
        return 1;
    }
    g_server = &server;
    // Something that moves on the whole screen, in a process of its own.
    QProcess player;
    platform::ChildProcess::prepare(player);
    // The picture changes 30 times a second, twice the filming rate, so each filmed frame can
    // differ from the last. The source has no duration, so it does not run out during the
    // benchmarks.
    player.start(QStringLiteral("ffplay"), {"-v", "error", "-fs", "-f", "lavfi", "-i", "testsrc2=size=1920x1080:rate=30"});
    QThread::sleep(2);
    const int result = bench::runBenchmarks(argc, argv, [] {
        std::printf("%d s at 1920 x 1080, %d fps: ours %.2f s CPU, ffmpeg x11grab %.2f s CPU\n", seconds, rate, g_ours,
                    g_theirs);
        bench::printResult("CPU filming 1920 x 1080 at 15 fps for 10 s", g_ours, g_theirs, bench::Target::ratio(1.2),
                           "s");
        bench::printResult("frames dropped filming 1920 x 1080", g_dropped, 0, bench::Target::limit(0), "frames");
        if (g_theirs > 0)
            std::printf("ratio ours / ffmpeg x11grab: %.2f (target <= 1.2); frames dropped: %d (target 0)\n",
                        g_ours / g_theirs, g_dropped);
    });
    player.kill();
    player.waitForFinished();
    return result;
}
