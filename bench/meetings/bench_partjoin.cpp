// Joining the 12 parts of a paused meeting (1280 × 720 at 15 fps with
// sound, 10 s each): FfmpegMediaFiles::join beside `ffmpeg -f concat -c copy`
// on the same parts. Prints both times and their ratio (target <= 1.2).

#include "BenchMain.h"
#include "ResultLine.h"
#include "MedianTime.h"

#include "platform/media/FfmpegMediaFiles.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

using namespace vimsel;

namespace {

// Makes the parts and a list naming them in a temporary directory, then times two ways of joining
// them into one movie. The parts must exist before either benchmark runs, since both read what
// makeParts leaves behind: ffmpeg takes parts.txt, join takes g_parts, in the same order. Each
// benchmark adds the wall time of a successful join to its own list, and the closing report
// compares the two medians.
constexpr int partCount = 12;

QTemporaryDir g_dir;
QStringList g_parts;
std::vector<double> g_ours;
std::vector<double> g_theirs;

// False covers a program that did not start, ran past 300 s, crashed or returned a nonzero code. A
// process still running then is killed as the QProcess goes out of scope.
bool run(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("ffmpeg"), arguments);
    return process.waitForFinished(300'000) && process.exitStatus() == QProcess::NormalExit
        && process.exitCode() == 0;
}

bool makeParts()
{
    QFile list(g_dir.filePath(QStringLiteral("parts.txt")));
    if (!list.open(QIODevice::WriteOnly))
        return false;
    for (int i = 1; i <= partCount; ++i) {
        // The number is padded to four digits, so part 1 is part-0001.mp4 and part 12 is
        // part-0012.mp4.
        const QString part = g_dir.filePath(QStringLiteral("part-%1.mp4").arg(i, 4, 10, QLatin1Char('0')));
        if (!run({"-v", "error", "-f", "lavfi", "-i", "testsrc2=size=1280x720:rate=15:duration=10", "-f", "lavfi",
                  "-i", "sine=duration=10", "-c:v", "libx264", "-preset", "ultrafast", "-bf", "0", "-pix_fmt",
                  "yuv420p", "-c:a", "aac", "-movflags", "frag_keyframe+empty_moov", "-y", part}))
            return false;
        g_parts.append(part);
        // The order of these lines is the order of the joined movie. The list is closed, and so
        // written out, when makeParts returns, before ffmpeg reads it.
        list.write("file '" + QFile::encodeName(part) + "'\n");
    }
    return true;
}

QString output(const char* name)
{
    const QString path = g_dir.filePath(QString::fromLatin1(name));
    // The joining ffmpeg runs without -y, so a movie left by the previous round would keep it from
    // writing.
    QFile::remove(path);
    return path;
}

void BM_FfmpegConcat(benchmark::State& state)
{
    for (auto _ : state) {
        const QString movie = output("theirs.mp4");
        QElapsedTimer timer;
        timer.start();
        // The parts are listed by absolute path, which the concat demuxer refuses unless -safe is
        // 0. The faststart pass, which rewrites the file to put its index first, is part of the
        // time.
        if (!run({"-v", "error", "-f", "concat", "-safe", "0", "-i", g_dir.filePath("parts.txt"), "-c", "copy",
                  "-movflags", "+faststart", movie})) {
            state.SkipWithError("ffmpeg -f concat did not run");
            return;
        }
        g_theirs.push_back(double(timer.nsecsElapsed()) / 1e9);
    }
}
BENCHMARK(BM_FfmpegConcat)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(vimsel::bench::runCount(5));

void BM_Join(benchmark::State& state)
{
    platform::FfmpegMediaFiles media;
    for (auto _ : state) {
        const QString movie = output("ours.mp4");
        QElapsedTimer timer;
        timer.start();
        QString error;
        if (!media.join(g_parts, movie, &error)) {
            state.SkipWithError(error.toUtf8().constData());
            return;
        }
        g_ours.push_back(double(timer.nsecsElapsed()) / 1e9);
    }
}
BENCHMARK(BM_Join)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(vimsel::bench::runCount(5));

} // namespace

int main(int argc, char** argv)
{
    if (!makeParts()) {
        std::fprintf(stderr, "ffmpeg could not make the parts\n");
        return 1;
    }
    return bench::runBenchmarks(argc, argv, [] {
        const double ours = bench::median(g_ours);
        const double theirs = bench::median(g_theirs);
        std::printf("%d parts: ours %.3f s, ffmpeg -f concat -c copy %.3f s\n", partCount, ours, theirs);
        bench::printResult("join of 12 meeting parts", ours, theirs, bench::Target::ratio(1.2), "s");
        if (theirs > 0)
            std::printf("ratio ours / ffmpeg concat: %.2f (target <= 1.2)\n", ours / theirs);
    });
}
