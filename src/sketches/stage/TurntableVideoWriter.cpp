#include "sketches/stage/TurntableVideoWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cstdio>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace vimsel {

namespace {

QString ffmpegError(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return QString::fromUtf8(text);
}

bool fail(QString* error, const QString& why)
{
    if (error)
        *error = why;
    return false;
}

// A folder or a link where the file should go is never replaced.
bool takenByOther(const QString& path)
{
    const QFileInfo info(path);
    return info.isSymLink() || (info.exists() && !info.isFile());
}

} // namespace

struct TurntableVideoWriter::Parts {
    QString destination;
    QString hidden;
    QSize size;
    AVFormatContext* output = nullptr;
    AVCodecContext* encoder = nullptr;
    AVStream* stream = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    SwsContext* scaler = nullptr;
    int written = 0;
    bool done = false;

    ~Parts()
    {
        sws_freeContext(scaler);
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&encoder);
        if (output) {
            if (output->pb)
                avio_closep(&output->pb);
            avformat_free_context(output);
        }
        if (!done && !hidden.isEmpty())
            QFile::remove(hidden);
    }

    // Sends `picture` (none: the end) and writes every packet that is ready.
    bool encode(const AVFrame* picture, QString* error)
    {
        if (const int sent = avcodec_send_frame(encoder, picture); sent < 0)
            return fail(error, QStringLiteral("the encoder refused a frame: ") + ffmpegError(sent));
        for (;;) {
            const int received = avcodec_receive_packet(encoder, packet);
            if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
                return true;
            if (received < 0)
                return fail(error, QStringLiteral("the encoder failed: ") + ffmpegError(received));
            if (packet->duration == 0)
                packet->duration = 1;
            av_packet_rescale_ts(packet, encoder->time_base, stream->time_base);
            packet->stream_index = stream->index;
            if (const int put = av_interleaved_write_frame(output, packet); put < 0)
                return fail(error, QStringLiteral("the file cannot be written: ") + ffmpegError(put));
        }
    }
};

TurntableVideoWriter::TurntableVideoWriter(std::unique_ptr<Parts> parts) : m_parts(std::move(parts)) {}

TurntableVideoWriter::~TurntableVideoWriter() = default;

int TurntableVideoWriter::written() const
{
    return m_parts->written;
}

std::unique_ptr<TurntableVideoWriter> TurntableVideoWriter::open(const QString& destination, QSize size,
                                                                int framesPerSecond, QString* error)
{
    if (takenByOther(destination)) {
        fail(error, QStringLiteral("a folder or a link is in the video's place"));
        return nullptr;
    }
    auto parts = std::make_unique<Parts>();
    parts->destination = destination;
    parts->size = size;
    {
        const QFileInfo info(destination);
        QTemporaryFile hidden(QDir(info.absolutePath()).filePath(u'.' + info.fileName() + QStringLiteral(".XXXXXX")));
        hidden.setAutoRemove(false);
        if (!hidden.open()) {
            fail(error, QStringLiteral("the folder cannot be written: ") + hidden.errorString());
            return nullptr;
        }
        parts->hidden = hidden.fileName();
    }
    const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
    if (!codec)
        codec = avcodec_find_encoder(AV_CODEC_ID_H264);
    if (!codec) {
        fail(error, QStringLiteral("there is no H.264 encoder"));
        return nullptr;
    }
    if (avformat_alloc_output_context2(&parts->output, nullptr, "mp4", nullptr) < 0 || !parts->output) {
        fail(error, QStringLiteral("no MPEG-4 writer"));
        return nullptr;
    }
    parts->encoder = avcodec_alloc_context3(codec);
    parts->stream = avformat_new_stream(parts->output, nullptr);
    parts->frame = av_frame_alloc();
    parts->packet = av_packet_alloc();
    if (!parts->encoder || !parts->stream || !parts->frame || !parts->packet) {
        fail(error, QStringLiteral("out of memory"));
        return nullptr;
    }
    AVCodecContext* encoder = parts->encoder;
    encoder->width = size.width();
    encoder->height = size.height();
    encoder->pix_fmt = AV_PIX_FMT_YUV420P;
    encoder->time_base = AVRational{1, framesPerSecond};
    encoder->framerate = AVRational{framesPerSecond, 1};
    encoder->gop_size = framesPerSecond;
    encoder->color_range = AVCOL_RANGE_MPEG;
    encoder->colorspace = AVCOL_SPC_SMPTE170M;
    if (parts->output->oformat->flags & AVFMT_GLOBALHEADER)
        encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (const int opened = avcodec_open2(encoder, codec, nullptr); opened < 0) {
        fail(error, QStringLiteral("the encoder cannot start: ") + ffmpegError(opened));
        return nullptr;
    }
    parts->stream->time_base = encoder->time_base;
    parts->stream->avg_frame_rate = encoder->framerate;
    avcodec_parameters_from_context(parts->stream->codecpar, encoder);

    AVFrame* frame = parts->frame;
    frame->format = encoder->pix_fmt;
    frame->width = encoder->width;
    frame->height = encoder->height;
    if (const int made = av_frame_get_buffer(frame, 0); made < 0) {
        fail(error, QStringLiteral("out of memory: ") + ffmpegError(made));
        return nullptr;
    }
    parts->scaler = sws_getContext(size.width(), size.height(), AV_PIX_FMT_BGRA, size.width(), size.height(),
                                   AV_PIX_FMT_YUV420P, SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (!parts->scaler) {
        fail(error, QStringLiteral("no colour converter"));
        return nullptr;
    }
    // Only the file protocol: the name never reaches another device.
    const QByteArray name = QByteArrayLiteral("file:") + QFile::encodeName(parts->hidden);
    if (const int opened = avio_open(&parts->output->pb, name.constData(), AVIO_FLAG_WRITE); opened < 0) {
        fail(error, QStringLiteral("the file cannot be made: ") + ffmpegError(opened));
        return nullptr;
    }
    if (const int header = avformat_write_header(parts->output, nullptr); header < 0) {
        fail(error, QStringLiteral("the file cannot be started: ") + ffmpegError(header));
        return nullptr;
    }
    return std::unique_ptr<TurntableVideoWriter>(new TurntableVideoWriter(std::move(parts)));
}

bool TurntableVideoWriter::write(const QImage& frame, QString* error)
{
    Parts& p = *m_parts;
    if (p.done)
        return fail(error, QStringLiteral("the video is finished"));
    // ARGB32 is B, G, R, A in memory on this byte order.
    QImage pixels = frame.size() == p.size ? frame : frame.scaled(p.size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    pixels = pixels.convertToFormat(QImage::Format_ARGB32);
    if (pixels.isNull())
        return fail(error, QStringLiteral("the frame is empty"));
    if (const int writable = av_frame_make_writable(p.frame); writable < 0)
        return fail(error, QStringLiteral("out of memory: ") + ffmpegError(writable));
    const uint8_t* source[4] = {pixels.constBits(), nullptr, nullptr, nullptr};
    const int sourceStride[4] = {int(pixels.bytesPerLine()), 0, 0, 0};
    sws_scale(p.scaler, source, sourceStride, 0, p.size.height(), p.frame->data, p.frame->linesize);
    p.frame->pts = p.written;
    if (!p.encode(p.frame, error))
        return false;
    ++p.written;
    return true;
}

bool TurntableVideoWriter::finish(QString* error)
{
    Parts& p = *m_parts;
    if (p.done)
        return fail(error, QStringLiteral("the video is finished"));
    if (!p.encode(nullptr, error))
        return false;
    if (const int trailer = av_write_trailer(p.output); trailer < 0)
        return fail(error, QStringLiteral("the file cannot be ended: ") + ffmpegError(trailer));
    if (const int closed = avio_closep(&p.output->pb); closed < 0)
        return fail(error, QStringLiteral("the file cannot be closed: ") + ffmpegError(closed));
    QFile::setPermissions(p.hidden, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                        | QFileDevice::ReadOther);
    if (takenByOther(p.destination))
        return fail(error, QStringLiteral("a folder or a link is in the video's place"));
    if (std::rename(QFile::encodeName(p.hidden).constData(), QFile::encodeName(p.destination).constData()) != 0)
        return fail(error, QStringLiteral("the video cannot be put in its place"));
    p.done = true;
    return true;
}

} // namespace vimsel
