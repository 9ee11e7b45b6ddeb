// The thumbnail of a one-hour MP4 (640 × 360, made by ffmpeg) in the
// recordings folder: our picture at 2 s into a 640 × 640 box written as
// JPEG, beside the same picture made by FFmpeg's libraries in this process
// (the work of "ffmpeg -ss 2 -frames:v 1" without a process start, as ours
// has none): seek, decode to the frame at 2 s, scale to RGB, encode a JPEG
// of the same quality and write it as ours does (a whole file, synced).
// Both pictures must be made, decode at 640 × 360 and look the same.
// Prints both medians and their ratio (target <= 1.20). The check makes a
// one-minute movie.

#include "BenchMain.h"
#include "ResultLine.h"
#include "MedianTime.h"
#include "StoreFixture.h"
#include "TaskResult.h"

#include "platform/media/FfmpegMediaFiles.h"
#include "recordings/RecordingThumbnails.h"
#include "store/SafeFileWriter.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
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
constexpr const char* path = "thumbnail of a one-hour movie";
// The last picture of each side.
QImage g_ourPicture;
QImage g_theirPicture;

QString movie()
{
    return g_dir.filePath(QStringLiteral("hour.mp4"));
}

bool makeMovie()
{
    QProcess ffmpeg;
    const QString source = QStringLiteral("testsrc=size=640x360:rate=5:duration=%1").arg(bench::checking() ? 60 : 3600);
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {"-v", "error", "-f", "lavfi", "-i", source, "-c:v", "libx264",
                  "-preset", "ultrafast", "-g", "50", "-pix_fmt", "yuv420p", "-y", movie()});
    return ffmpeg.waitForFinished(600'000) && ffmpeg.exitCode() == 0;
}

// The frame at `seconds` of the file's video, as RGB within `box`, written
// as a JPEG of `quality` to `out` (whole and synced).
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
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        written = scaler && sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, planes, strides) > 0
            && image.save(&buffer, "JPG", quality) && SafeFileWriter::write(out, jpeg);
        sws_freeContext(scaler);
    }
    av_frame_free(&frame);
    return written;
}

// The picture a side wrote, read back and removed, so that the next run
// must write its own; checked to be 640 × 360.
QImage takePicture(const QString& file, const char* side)
{
    const QImage picture(file);
    QFile::remove(file);
    bench::checkWork(path, picture.size() == QSize(640, 360),
                     (QByteArray(side) + " made no 640 x 360 picture that decodes").constData());
    return picture;
}

void BM_BareFrame(benchmark::State& state)
{
    const QString out = g_dir.filePath(QStringLiteral("theirs.jpg"));
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        if (!bareThumbnail(movie(), 2, RecordingThumbnails::box, RecordingThumbnails::quality, out)) {
            state.SkipWithError("the bare thumbnail failed");
            return;
        }
        g_theirs.push_back(double(timer.nsecsElapsed()) / 1e6);
        state.PauseTiming();
        g_theirPicture = takePicture(out, "the floor");
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BareFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(bench::runCount(10));

void BM_Thumbnail(benchmark::State& state)
{
    test::StoreFixture fixture;
    platform::FfmpegMediaFiles media;
    Recording recording;
    recording.id = QUuid::createUuid();
    recording.duration = 3600;
    recording.fileName = QStringLiteral("hour.mp4");
    recording.folderPath = g_dir.path();
    // A file of the library: one in its recordings folder.
    fixture.preferences.setString(QString::fromLatin1(Recording::recordingsFolderKey), g_dir.path());
    const QString out = Recording::thumbnailPath(fixture.dataPath, recording.id);
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        test::runTask(RecordingThumbnails::make(recording, media, fixture.preferences, fixture.dataPath));
        g_ours.push_back(double(timer.nsecsElapsed()) / 1e6);
        state.PauseTiming();
        g_ourPicture = takePicture(out, "ours");
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Thumbnail)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(bench::runCount(10));

// How far apart two pictures of one size are: the mean difference of
// their channels, 0 to 255.
double difference(const QImage& a, const QImage& b)
{
    const QImage x = a.convertToFormat(QImage::Format_RGB888);
    const QImage y = b.convertToFormat(QImage::Format_RGB888);
    double sum = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int at = 0; at < x.width() * 3; ++at)
            sum += std::abs(int(x.constScanLine(row)[at]) - int(y.constScanLine(row)[at]));
    return sum / (double(x.width()) * x.height() * 3);
}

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
        bench::checkWork(path,
                         !g_ourPicture.isNull() && g_ourPicture.size() == g_theirPicture.size()
                             && difference(g_ourPicture, g_theirPicture) < 2,
                         "the two pictures differ");
        std::printf("one-hour movie: ours %.1f ms, bare FFmpeg libraries %.1f ms, ratio %.2f (target <= 1.20)\n", ours, theirs,
                    theirs > 0 ? ours / theirs : 0);
        bench::printResult(path, ours, theirs, bench::Target::ratio(1.2));
    });
}
