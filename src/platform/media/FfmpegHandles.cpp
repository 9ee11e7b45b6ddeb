#include "platform/media/FfmpegHandles.h"

#include "platform/RegularFile.h"

#include <QFile>

extern "C" {
#include <libavutil/error.h>
#include <libavutil/log.h>
}

namespace vimsel::platform::ffmpeg {

QString errorText(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return QString::fromUtf8(text);
}

Input openFile(const QString& path, QString* error)
{
    av_log_set_level(AV_LOG_QUIET);
    const std::optional<RegularFile> file = RegularFile::open(path);
    if (!file || file->size() > largestFile) {
        if (error)
            *error = file ? QStringLiteral("the file is larger than %1 GB").arg(largestFile >> 30)
                          : QStringLiteral("not a regular file");
        return nullptr;
    }
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    AVFormatContext* context = nullptr;
    // FFmpeg opens a descriptor of its own of the file checked here.
    const QByteArray name = QByteArrayLiteral("file:") + QFile::encodeName(file->procPath());
    const int opened = avformat_open_input(&context, name.constData(), nullptr, &options);
    av_dict_free(&options);
    if (opened < 0) {
        if (error)
            *error = errorText(opened);
        return nullptr;
    }
    return Input(context);
}

Input openInput(const QString& path, QString* error)
{
    Input input = openFile(path, error);
    if (!input)
        return nullptr;
    if (const int found = avformat_find_stream_info(input.get(), nullptr); found < 0) {
        if (error)
            *error = errorText(found);
        return nullptr;
    }
    return input;
}

bool isVideo(const AVStream* stream)
{
    return stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC);
}

Codec openDecoder(const AVStream* stream, QString* error)
{
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec) {
        if (error)
            *error = QStringLiteral("no decoder for the file's ") + QString::fromUtf8(avcodec_get_name(stream->codecpar->codec_id));
        return nullptr;
    }
    Codec decoder(avcodec_alloc_context3(codec));
    if (!decoder)
        return nullptr;
    int status = avcodec_parameters_to_context(decoder.get(), stream->codecpar);
    if (status >= 0) {
        decoder->pkt_timebase = stream->time_base;
        status = avcodec_open2(decoder.get(), codec, nullptr);
    }
    if (status < 0) {
        if (error)
            *error = errorText(status);
        return nullptr;
    }
    return decoder;
}

AVChannelLayout channelLayout(const AVCodecContext* decoder)
{
    AVChannelLayout layout{};
    if (decoder->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || av_channel_layout_copy(&layout, &decoder->ch_layout) < 0)
        av_channel_layout_default(&layout, std::max(1, decoder->ch_layout.nb_channels));
    return layout;
}

} // namespace vimsel::platform::ffmpeg
