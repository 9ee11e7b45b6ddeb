#include "platform/media/FfmpegAudioSource.h"
#include "platform/media/FfmpegMediaFiles.h"

#include <QFile>

#include <algorithm>

extern "C" {
#include <libavutil/channel_layout.h>
}

namespace vimsel::platform {

using namespace ffmpeg;

namespace {

// The rate the encoder takes that is the source's, or else 48 kHz.
int encoderRate(const AVCodec* codec, int sourceRate)
{
    if (!codec->supported_samplerates)
        return sourceRate > 0 ? sourceRate : 48000;
    for (const int* rate = codec->supported_samplerates; *rate; ++rate) {
        if (*rate == sourceRate)
            return sourceRate;
    }
    return 48000;
}

class AacWriter {
public:
    bool open(const QString& destination, const AVCodecContext* decoder, QString* error)
    {
        const QByteArray name = QFile::encodeName(destination);
        AVFormatContext* output = nullptr;
        if (const int made = avformat_alloc_output_context2(&output, nullptr, "ipod", name.constData()); made < 0)
            return fail(made, error);
        m_output.reset(output);
        const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
        if (!codec) {
            if (error)
                *error = QStringLiteral("no AAC encoder");
            return false;
        }
        m_encoder.reset(avcodec_alloc_context3(codec));
        AVChannelLayout layout{};
        av_channel_layout_default(&layout, std::clamp(decoder->ch_layout.nb_channels, 1, 2));
        av_channel_layout_copy(&m_encoder->ch_layout, &layout);
        m_encoder->sample_fmt = AV_SAMPLE_FMT_FLTP;
        m_encoder->sample_rate = encoderRate(codec, decoder->sample_rate);
        m_encoder->bit_rate = 64000 * layout.nb_channels;
        m_encoder->time_base = AVRational{1, m_encoder->sample_rate};
        if (output->oformat->flags & AVFMT_GLOBALHEADER)
            m_encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (const int opened = avcodec_open2(m_encoder.get(), codec, nullptr); opened < 0)
            return fail(opened, error);
        AVStream* stream = avformat_new_stream(output, nullptr);
        if (!stream)
            return false;
        stream->time_base = m_encoder->time_base;
        avcodec_parameters_from_context(stream->codecpar, m_encoder.get());
        m_stream = stream;
        if (const int io = avio_open(&output->pb, name.constData(), AVIO_FLAG_WRITE); io < 0)
            return fail(io, error);
        if (const int header = avformat_write_header(output, nullptr); header < 0)
            return fail(header, error);
        m_packet.reset(av_packet_alloc());
        return true;
    }

    AVCodecContext* encoder() const { return m_encoder.get(); }

    // One frame of the encoder's size (the last may be shorter), or null to flush.
    bool write(AVFrame* frame, QString* error)
    {
        if (frame) {
            frame->pts = m_samples;
            m_samples += frame->nb_samples;
        }
        if (const int sent = avcodec_send_frame(m_encoder.get(), frame); sent < 0)
            return fail(sent, error);
        int received = 0;
        while ((received = avcodec_receive_packet(m_encoder.get(), m_packet.get())) >= 0) {
            av_packet_rescale_ts(m_packet.get(), m_encoder->time_base, m_stream->time_base);
            m_packet->stream_index = m_stream->index;
            if (const int written = av_interleaved_write_frame(m_output.get(), m_packet.get()); written < 0)
                return fail(written, error);
        }
        return received == AVERROR(EAGAIN) || received == AVERROR_EOF;
    }

    bool finish(QString* error)
    {
        if (!write(nullptr, error))
            return false;
        if (const int trailer = av_write_trailer(m_output.get()); trailer < 0)
            return fail(trailer, error);
        avio_closep(&m_output->pb);
        return true;
    }

private:
    static bool fail(int code, QString* error)
    {
        if (error)
            *error = errorText(code);
        return false;
    }

    Output m_output;
    Codec m_encoder;
    AVStream* m_stream = nullptr;
    Packet m_packet;
    int64_t m_samples = 0;
};

bool exportFrom(AudioSource& source, const QString& destination, const std::atomic<bool>& cancel, QString* error)
{
    AacWriter writer;
    if (!writer.open(destination, source.decoder(), error))
        return false;
    AVCodecContext* encoder = writer.encoder();
    if (!source.convertTo(encoder->ch_layout, encoder->sample_fmt, encoder->sample_rate, error))
        return false;
    const int frameSize = encoder->frame_size > 0 ? encoder->frame_size : 1024;
    Frame frame(av_frame_alloc());
    while (true) {
        if (cancel.load()) {
            if (error)
                *error = QStringLiteral("cancelled");
            return false;
        }
        if (!source.fill(frameSize, error))
            return false;
        const int available = std::min(av_audio_fifo_size(source.fifo()), frameSize);
        if (available == 0)
            break;
        av_frame_unref(frame.get());
        frame->nb_samples = available;
        frame->format = encoder->sample_fmt;
        frame->sample_rate = encoder->sample_rate;
        av_channel_layout_copy(&frame->ch_layout, &encoder->ch_layout);
        if (av_frame_get_buffer(frame.get(), 0) < 0)
            return false;
        av_audio_fifo_read(source.fifo(), reinterpret_cast<void**>(frame->data), available);
        if (!writer.write(frame.get(), error))
            return false;
    }
    return writer.finish(error);
}

// AAC sound (a call recording's) is copied into the M4A as it is: no
// decoding or encoding. False with `error` unset when the sound is not AAC.
bool copyAac(AVFormatContext* input, const QString& destination, const std::atomic<bool>& cancel, QString* error)
{
    const int index = av_find_best_stream(input, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (index < 0 || input->streams[index]->codecpar->codec_id != AV_CODEC_ID_AAC)
        return false;
    const auto fail = [error](int code) {
        if (error)
            *error = errorText(code);
        return false;
    };
    const QByteArray name = QFile::encodeName(destination);
    AVFormatContext* made = nullptr;
    if (const int allocated = avformat_alloc_output_context2(&made, nullptr, "ipod", name.constData()); allocated < 0)
        return fail(allocated);
    Output output(made);
    AVStream* from = input->streams[index];
    AVStream* to = avformat_new_stream(made, nullptr);
    if (!to || avcodec_parameters_copy(to->codecpar, from->codecpar) < 0)
        return fail(AVERROR(ENOMEM));
    to->codecpar->codec_tag = 0;
    to->time_base = from->time_base;
    if (const int io = avio_open(&made->pb, name.constData(), AVIO_FLAG_WRITE); io < 0)
        return fail(io);
    if (const int header = avformat_write_header(made, nullptr); header < 0)
        return fail(header);
    Packet packet(av_packet_alloc());
    int read = 0;
    while ((read = av_read_frame(input, packet.get())) >= 0) {
        if (cancel.load()) {
            if (error)
                *error = QStringLiteral("cancelled");
            return false;
        }
        if (packet->stream_index != index) {
            av_packet_unref(packet.get());
            continue;
        }
        av_packet_rescale_ts(packet.get(), from->time_base, to->time_base);
        packet->stream_index = to->index;
        packet->pos = -1;
        if (const int written = av_interleaved_write_frame(made, packet.get()); written < 0)
            return fail(written);
    }
    if (read != AVERROR_EOF)
        return fail(read);
    if (const int trailer = av_write_trailer(made); trailer < 0)
        return fail(trailer);
    return true;
}

} // namespace

bool FfmpegMediaFiles::exportAudio(const QString& source, const QString& destination, const std::atomic<bool>& cancel,
                                   QString* error)
{
    Input input = openInput(source, error);
    if (input) {
        QString copyError;
        if (copyAac(input.get(), destination, cancel, &copyError))
            return true;
        QFile::remove(destination);
        if (!copyError.isEmpty()) {
            if (error)
                *error = copyError;
            return false;
        }
    }
    std::unique_ptr<AudioSource> audio = input ? AudioSource::open(std::move(input), error) : nullptr;
    const bool done = audio && exportFrom(*audio, destination, cancel, error);
    if (!done)
        QFile::remove(destination);
    return done;
}

} // namespace vimsel::platform
