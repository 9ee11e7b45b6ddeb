#include "platform/media/FfmpegMediaFiles.h"

#include "platform/media/FfmpegHandles.h"

#include <algorithm>
#include <cmath>

extern "C" {
#include <libavutil/display.h>
#include <libswscale/swscale.h>
}

namespace vimsel::platform {

using namespace ffmpeg;

namespace {

struct ScalerDeleter {
    void operator()(SwsContext* context) const { sws_freeContext(context); }
};

// Quarter turns clockwise that show the picture the way the file asks.
int quarterTurns(const AVStream* stream)
{
    size_t size = 0;
    const uint8_t* matrix = av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, &size);
    if (!matrix || size < 9 * sizeof(int32_t))
        return 0;
    const double counterClockwise = av_display_rotation_get(reinterpret_cast<const int32_t*>(matrix));
    if (!std::isfinite(counterClockwise))
        return 0;
    const long turns = std::lround(-counterClockwise / 90.0);
    return int(((turns % 4) + 4) % 4);
}

// The RGB picture turned by quarter turns clockwise.
MediaFiles::Frame turned(const MediaFiles::Frame& frame, int turns)
{
    if (turns == 0)
        return frame;
    MediaFiles::Frame out;
    out.width = turns % 2 ? frame.height : frame.width;
    out.height = turns % 2 ? frame.width : frame.height;
    out.rgb.resize(qsizetype(out.width) * out.height * 3);
    const char* from = frame.rgb.constData();
    char* to = out.rgb.data();
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            int nx = x;
            int ny = y;
            if (turns == 1) {
                nx = frame.height - 1 - y;
                ny = x;
            } else if (turns == 2) {
                nx = frame.width - 1 - x;
                ny = frame.height - 1 - y;
            } else {
                nx = y;
                ny = frame.width - 1 - x;
            }
            std::copy_n(from + (qsizetype(y) * frame.width + x) * 3, 3, to + (qsizetype(ny) * out.width + nx) * 3);
        }
    }
    return out;
}

// The decoded picture closest after `target` (in the stream's time base),
// or the last one before the stream ends.
Frame decodeAt(AVFormatContext* input, const AVStream* stream, AVCodecContext* decoder, int64_t target)
{
    Packet packet(av_packet_alloc());
    Frame frame(av_frame_alloc());
    Frame last;
    bool draining = false;
    while (true) {
        if (!draining) {
            const int read = av_read_frame(input, packet.get());
            if (read < 0) {
                draining = true;
                avcodec_send_packet(decoder, nullptr);
            } else {
                if (packet->stream_index == stream->index)
                    avcodec_send_packet(decoder, packet.get());
                av_packet_unref(packet.get());
            }
        }
        while (avcodec_receive_frame(decoder, frame.get()) >= 0) {
            const int64_t at = frame->best_effort_timestamp;
            last.reset(av_frame_clone(frame.get()));
            av_frame_unref(frame.get());
            if (at == AV_NOPTS_VALUE || at >= target)
                return last;
        }
        if (draining)
            return last;
    }
}

} // namespace

std::optional<double> FfmpegMediaFiles::duration(const QString& path)
{
    const Input input = openInput(path, nullptr);
    if (!input)
        return std::nullopt;
    if (input->duration != AV_NOPTS_VALUE && input->duration > 0)
        return double(input->duration) / AV_TIME_BASE;
    double longest = 0;
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        const AVStream* stream = input->streams[i];
        if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
            longest = std::max(longest, double(stream->duration) * av_q2d(stream->time_base));
    }
    return longest;
}

std::optional<MediaFiles::Tracks> FfmpegMediaFiles::tracks(const QString& path)
{
    const Input input = openInput(path, nullptr);
    if (!input)
        return std::nullopt;
    Tracks tracks;
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        tracks.audio = tracks.audio || input->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO;
        tracks.video = tracks.video || isVideo(input->streams[i]);
    }
    return tracks;
}

std::optional<MediaFiles::Frame> FfmpegMediaFiles::frame(const QString& path, double seconds, int box)
{
    const Input input = openInput(path, nullptr);
    if (!input || box < 1)
        return std::nullopt;
    const int index = av_find_best_stream(input.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (index < 0 || !isVideo(input->streams[index]))
        return std::nullopt;
    const AVStream* stream = input->streams[index];
    const Codec decoder = openDecoder(stream, nullptr);
    if (!decoder)
        return std::nullopt;

    const double at = std::isfinite(seconds) ? std::max(0.0, seconds) : 0.0;
    int64_t target = av_rescale_q(int64_t(std::llround(at * AV_TIME_BASE)), AV_TIME_BASE_Q, stream->time_base);
    if (stream->start_time != AV_NOPTS_VALUE)
        target += stream->start_time;
    av_seek_frame(input.get(), index, target, AVSEEK_FLAG_BACKWARD);
    const ffmpeg::Frame picture = decodeAt(input.get(), stream, decoder.get(), target);
    if (!picture || picture->width < 1 || picture->height < 1)
        return std::nullopt;

    // The size it is shown at: square pixels, turned, within the box.
    double width = picture->width;
    const AVRational aspect = picture->sample_aspect_ratio;
    if (aspect.num > 0 && aspect.den > 0)
        width = width * aspect.num / aspect.den;
    const int turns = quarterTurns(stream);
    const double shownLongest = std::max(width, double(picture->height));
    const double scale = std::min(1.0, double(box) / shownLongest);
    const int outWidth = std::max(1, int(std::lround(width * scale)));
    const int outHeight = std::max(1, int(std::lround(picture->height * scale)));

    std::unique_ptr<SwsContext, ScalerDeleter> scaler(
        sws_getContext(picture->width, picture->height, AVPixelFormat(picture->format), outWidth, outHeight,
                       AV_PIX_FMT_RGB24, SWS_BICUBIC, nullptr, nullptr, nullptr));
    if (!scaler)
        return std::nullopt;
    // The scaler may write past a row's end: it gets wide, padded rows.
    const int stride = (outWidth * 3 + 63) / 64 * 64;
    QByteArray padded(qsizetype(stride) * (outHeight + 1), Qt::Uninitialized);
    uint8_t* planes[4] = {reinterpret_cast<uint8_t*>(padded.data()), nullptr, nullptr, nullptr};
    const int strides[4] = {stride, 0, 0, 0};
    if (sws_scale(scaler.get(), picture->data, picture->linesize, 0, picture->height, planes, strides) != outHeight)
        return std::nullopt;
    MediaFiles::Frame out;
    out.width = outWidth;
    out.height = outHeight;
    out.rgb.resize(qsizetype(outWidth) * outHeight * 3);
    for (int y = 0; y < outHeight; ++y)
        std::copy_n(padded.constData() + qsizetype(y) * stride, outWidth * 3, out.rgb.data() + qsizetype(y) * outWidth * 3);
    return turned(out, turns);
}

} // namespace vimsel::platform
