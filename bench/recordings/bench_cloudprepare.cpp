// Preparing a one-hour video's sound for the cloud: FileTranscriber's audio
// export (an M4A in a private folder, the AAC sound copied as it is) beside
// a bare libavformat copy of the same sound into an M4A in this process:
// the work of `ffmpeg -vn -c:a copy` without a process start, as ours has
// none (the command's time is printed too). Target: a ratio of at most 1.2.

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
#include <memory>

extern "C" {
#include <libavformat/avformat.h>
}

using namespace vimsel;

namespace {

// Lives until the program exits and then deletes the folder, taking the movie and any copy left by
// a failed run with it.
QTemporaryDir g_dir;
QString g_movie;
// One entry in seconds for each successful iteration, pushed by the benchmarks below and read by
// the closing report in main.
std::vector<double> g_ours;
std::vector<double> g_theirs;
std::vector<double> g_command;

// An hour of a small test picture with a tone, as a call recording is shaped.
bool makeMovie()
{
    g_movie = g_dir.filePath(QStringLiteral("hour.mp4"));
    QProcess ffmpeg;
    // The picture is 3600 s at 5 frames a second, 18,000 frames that a sound-only copy has to read
    // past.
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                  QStringLiteral("-i"), QStringLiteral("testsrc=size=320x180:rate=5:duration=3600"),
                  QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                  QStringLiteral("sine=frequency=440:sample_rate=48000:duration=3600"), QStringLiteral("-c:v"),
                  QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("ultrafast"),
                  QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-shortest"), g_movie});
    // Waits up to ten minutes. An ffmpeg that cannot be started also ends here as false.
    return ffmpeg.waitForFinished(600'000) && ffmpeg.exitCode() == 0;
}

// The file's AAC sound copied packet by packet into an M4A, as the ffmpeg
// command does it with -vn -c:a copy.
bool bareCopy(const QString& from, const QString& to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray destination = QFile::encodeName(to);
    AVFormatContext* opened = nullptr;
    // A failed open leaves nothing to free, so the guard is only made after it.
    if (avformat_open_input(&opened, source.constData(), nullptr, nullptr) < 0)
        return false;
    // avformat_close_input takes the address of the pointer, so the guard holds &opened, and
    // `opened` has to be declared before it to outlive it.
    const std::unique_ptr<AVFormatContext*, void (*)(AVFormatContext**)> input(&opened, avformat_close_input);
    if (avformat_find_stream_info(opened, nullptr) < 0)
        return false;
    // Negative when there is no sound stream; the test below checks that first, so no output
    // context is then allocated.
    const int audio = av_find_best_stream(opened, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    AVFormatContext* made = nullptr;
    if (audio < 0 || avformat_alloc_output_context2(&made, nullptr, "ipod", destination.constData()) < 0)
        return false;
    // Freeing the context does not close its file, so the file is closed first. On a return before
    // avio_open, pb is still null and avio_closep does nothing.
    const auto close = [](AVFormatContext* output) {
        avio_closep(&output->pb);
        avformat_free_context(output);
    };
    const std::unique_ptr<AVFormatContext, decltype(close)> output(made, close);
    AVStream* in = opened->streams[audio];
    AVStream* out = avformat_new_stream(made, nullptr);
    if (!out || avcodec_parameters_copy(out->codecpar, in->codecpar) < 0)
        return false;
    // The tag belongs to the source container; zero lets the M4A muxer choose its own.
    out->codecpar->codec_tag = 0;
    // Writing the header may change the output stream's time base, so the loop below reads it only
    // afterwards.
    if (avio_open(&made->pb, destination.constData(), AVIO_FLAG_WRITE) < 0 || avformat_write_header(made, nullptr) < 0)
        return false;
    AVPacket* packet = av_packet_alloc();
    while (av_read_frame(opened, packet) >= 0) {
        if (packet->stream_index == audio) {
            // Timestamps count in the stream's time base: 48000 at 1/48000 is one second, which
            // would be 1000 at 1/1000.
            av_packet_rescale_ts(packet, in->time_base, out->time_base);
            // The output has a single stream, whatever the sound's index was in the movie (1 when
            // the picture comes first).
            packet->stream_index = 0;
            // The byte position in the source means nothing in the new file; -1 marks it unknown.
            packet->pos = -1;
            av_interleaved_write_frame(made, packet);
        }
        // The write has already taken over a sound packet's data and left it blank, so this
        // releases the packets of other streams.
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    // The trailer writes the index that players need to find the sound. The guards close both
    // files after it.
    return av_write_trailer(made) == 0;
}

void BM_BareCopy(benchmark::State& state)
{
    int run = 0;
    for (auto _ : state) {
        const QString out = g_dir.filePath(QStringLiteral("bare-%1.m4a").arg(run++));
        QElapsedTimer timer;
        timer.start();
        if (!bareCopy(g_movie, out)) {
            state.SkipWithError("the bare copy failed");
            return;
        }
        // Taken before the remove, so deleting the copy is not in the sample.
        g_theirs.push_back(double(timer.nsecsElapsed()) / 1e9);
        QFile::remove(out);
    }
}
// Wall time is used throughout, as the command's work happens in another process whose CPU time
// would not be counted here.
BENCHMARK(BM_BareCopy)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(vimsel::bench::runCount(5));

void BM_FfmpegCopy(benchmark::State& state)
{
    int run = 0;
    for (auto _ : state) {
        // A new name each time, since ffmpeg asks before overwriting an existing file.
        const QString out = g_dir.filePath(QStringLiteral("theirs-%1.m4a").arg(run++));
        QElapsedTimer timer;
        timer.start();
        // Made after the timer starts, so the sample includes starting the process.
        QProcess ffmpeg;
        ffmpeg.start(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"),
                                                g_movie, QStringLiteral("-vn"), QStringLiteral("-c:a"),
                                                QStringLiteral("copy"), out});
        if (!ffmpeg.waitForFinished(600'000) || ffmpeg.exitCode() != 0) {
            state.SkipWithError("ffmpeg did not run");
            return;
        }
        g_command.push_back(double(timer.nsecsElapsed()) / 1e9);
        QFile::remove(out);
    }
}
BENCHMARK(BM_FfmpegCopy)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(vimsel::bench::runCount(5));

void BM_PrepareForCloud(benchmark::State& state)
{
    // The services and the transcriber are built once, outside the samples.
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
        // `result` is still alive here, so its destruction is not timed.
        g_ours.push_back(double(timer.nsecsElapsed()) / 1e9);
    }
}
BENCHMARK(BM_PrepareForCloud)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(vimsel::bench::runCount(5));

} // namespace

int main(int argc, char** argv)
{
    // Every benchmark reads g_movie, so the movie must exist before they run.
    if (!makeMovie()) {
        std::fprintf(stderr, "ffmpeg could not make the test movie\n");
        return 1;
    }
    return bench::runBenchmarks(argc, argv, [] {
        const double ours = bench::median(g_ours);
        const double theirs = bench::median(g_theirs);
        std::printf("one hour of video: ours %.3f s, bare libavformat copy %.3f s, ffmpeg -vn -c:a copy %.3f s\n",
                    ours, theirs, bench::median(g_command));
        // Seconds become milliseconds: a bare copy of 0.250 s is passed as 250, and ours meets the
        // target up to 300.
        bench::printResult("one hour of video's sound prepared for the cloud", ours * 1000, theirs * 1000,
                           bench::Target::ratio(1.2));
    });
}
