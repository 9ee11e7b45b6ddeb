// The thumbnail of a one-hour MP4 (640 × 360, made by ffmpeg): our picture
// at 2 s into a 640 × 640 box written as JPEG, beside the same picture made
// by FFmpeg's libraries in this process (the work of "ffmpeg -ss 2
// -frames:v 1" without a process start, as ours has none): seek, decode to
// the frame at 2 s, scale to RGB, write a JPEG of the same quality. Prints
// both medians and their ratio (target <= 1.20).

#include "BenchMain.h"
#include "ResultLine.h"
#include "MedianTime.h"
#include "StoreFixture.h"
#include "TaskResult.h"

#include "platform/media/FfmpegMediaFiles.h"
#include "recordings/RecordingThumbnails.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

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

// The frame at `seconds` of the file's video, as RGB within `box`, written
// as a JPEG of `quality` to `out`.
bool bareThumbnail(const QString& path, double seconds, int box, int quality, const QString& out)
{
    const QByteArray name = QFile::encodeName(path);
    AVFormatContext* opened = nullptr;
    if (avformat_open_input(&opened, name.constData(), nullptr, nullptr) < 0)
        return false;
    const std::unique_ptr<AVFormatContext*, void (*)(AVFormatContext**)> input(&opened, avformat_close_input);
    if (avformat_find_stream_info(opened, nullptr) < 0)
        return false;
    const AVCodec* codec = nullptr;
    const int index = av_find_best_stream(opened, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (index < 0)
        return false;
    const AVStream* stream = opened->streams[index];
    AVCodecContext* made = avcodec_alloc_context3(codec);
    const std::unique_ptr<AVCodecContext*, void (*)(AVCodecContext**)> decoder(&made, avcodec_free_context);
    if (avcodec_parameters_to_context(made, stream->codecpar) < 0 || avcodec_open2(made, codec, nullptr) < 0)
        return false;
    const int64_t target = av_rescale_q(int64_t(seconds * AV_TIME_BASE), AV_TIME_BASE_Q, stream->time_base)
        + (stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0);
    av_seek_frame(opened, index, target, AVSEEK_FLAG_BACKWARD);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    bool found = false;
    while (!found && av_read_frame(opened, packet) >= 0) {
        if (packet->stream_index == index && avcodec_send_packet(made, packet) >= 0) {
            while (!found && avcodec_receive_frame(made, frame) >= 0)
                found = frame->best_effort_timestamp >= target;
        }
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    bool written = false;
    if (found) {
        const double scale = std::min(1.0, double(box) / std::max(frame->width, frame->height));
        QImage image(int(frame->width * scale + 0.5), int(frame->height * scale + 0.5), QImage::Format_RGB888);
        SwsContext* scaler = sws_getContext(frame->width, frame->height, AVPixelFormat(frame->format), image.width(),
                                            image.height(), AV_PIX_FMT_RGB24, SWS_BICUBIC, nullptr, nullptr, nullptr);
        uint8_t* planes[4] = {image.bits(), nullptr, nullptr, nullptr};
        const int strides[4] = {int(image.bytesPerLine()), 0, 0, 0};
        written = scaler && sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, planes, strides) > 0
            && image.save(out, "JPG", quality);
        sws_freeContext(scaler);
    }
    av_frame_free(&frame);
    return written;
}

void BM_BareFrame(benchmark::State& state)
{
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        if (!bareThumbnail(movie(), 2, RecordingThumbnails::box, RecordingThumbnails::quality,
                           g_dir.filePath(QStringLiteral("theirs.jpg")))) {
            state.SkipWithError("the bare thumbnail failed");
            return;
        }
        g_theirs.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
}
BENCHMARK(BM_BareFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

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
        std::printf("one-hour movie: ours %.1f ms, bare FFmpeg libraries %.1f ms, ratio %.2f (target <= 1.20)\n", ours, theirs,
                    theirs > 0 ? ours / theirs : 0);
        bench::printResult("thumbnail of a one-hour movie", ours, theirs, bench::Target::ratio(1.2));
    });
}
