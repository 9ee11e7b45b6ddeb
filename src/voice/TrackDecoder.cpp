/*
 * Decodes a whole audio file into interleaved stereo floats at the requested rate. The file is
 * read into memory first, and FFmpeg reads it through the two callbacks, so a path that QFile can
 * open is enough, resources included. Packets then go through the decoder and the resampler into
 * one growing vector. A failure gives an empty track and, if asked for, a reason. FFmpeg objects
 * are released by guards in reverse order of their creation.
 */
#include "voice/TrackDecoder.h"

#include <QFile>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cstring>
#include <memory>

namespace vimsel {

namespace {

// A track longer than this is not a tour loop.
constexpr qint64 largestFileBytes = 64 * 1024 * 1024;
constexpr int ioBufferBytes = 64 * 1024;

// The bytes and read position behind FFmpeg's input; both callbacks keep the position between 0
// and the size.
struct Memory {
    QByteArray bytes;
    qint64 at = 0;
};

int readPacket(void* user, uint8_t* out, int size)
{
    auto* m = static_cast<Memory*>(user);
    const qint64 n = std::min<qint64>(size, m->bytes.size() - m->at);
    // The end must be reported as AVERROR_EOF, since FFmpeg doesn't take 0 as the end of a file.
    if (n <= 0)
        return AVERROR_EOF;
    std::memcpy(out, m->bytes.constData() + m->at, size_t(n));
    m->at += n;
    return int(n);
}

int64_t seekPacket(void* user, int64_t offset, int whence)
{
    auto* m = static_cast<Memory*>(user);
    // FFmpeg asks for the total size through this value; the position must not move.
    if (whence == AVSEEK_SIZE)
        return m->bytes.size();
    // The mask drops the AVSEEK_FORCE flag and leaves the plain set, current or end mode.
    const qint64 base = (whence & 3) == SEEK_CUR ? m->at : (whence & 3) == SEEK_END ? m->bytes.size() : 0;
    const qint64 to = base + offset;
    // Seeking exactly to the end is allowed; the next read then reports the end.
    if (to < 0 || to > m->bytes.size())
        return -1;
    m->at = to;
    return to;
}

QString describe(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return QString::fromLocal8Bit(text);
}

// Owns the input context. The buffer is freed through the context because FFmpeg may have replaced
// the one it was given, and avio_context_free() doesn't free it.
struct Io {
    AVIOContext* context = nullptr;
    ~Io()
    {
        if (context) {
            av_freep(&context->buffer);
            avio_context_free(&context);
        }
    }
};

} // namespace

DecodedTrack decodeTrack(const QString& path, int sampleRate, QString* error)
{
    DecodedTrack track;
    const auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return DecodedTrack{};
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(file.errorString());
    // Checked before readAll(), so an oversized file isn't loaded into memory.
    if (file.size() > largestFileBytes)
        return fail(QStringLiteral("the file is too large"));
    Memory memory{file.readAll(), 0};

    // Declared after the memory and before the format's guard: on return the format closes first,
    // then this context goes, then the bytes it reads.
    Io io;
    auto* buffer = static_cast<unsigned char*>(av_malloc(ioBufferBytes));
    io.context = avio_alloc_context(buffer, ioBufferBytes, 0, &memory, readPacket, nullptr, seekPacket);
    if (!io.context) {
        av_free(buffer);
        return fail(QStringLiteral("out of memory"));
    }
    AVFormatContext* format = avformat_alloc_context();
    format->pb = io.context;
    // On failure this call frees the format itself, so the closing guard is set up only once it
    // has succeeded.
    if (const int r = avformat_open_input(&format, nullptr, nullptr, nullptr); r < 0)
        return fail(describe(r));
    // The guard holds the address of the pointer, as the FFmpeg function takes it and sets the
    // pointer to null.
    const std::unique_ptr<AVFormatContext*, void (*)(AVFormatContext**)> closeFormat(&format, avformat_close_input);
    if (const int r = avformat_find_stream_info(format, nullptr); r < 0)
        return fail(describe(r));
    const AVCodec* codec = nullptr;
    const int stream = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    if (stream < 0 || !codec)
        return fail(QStringLiteral("no audio in the file"));
    AVCodecContext* decoder = avcodec_alloc_context3(codec);
    const std::unique_ptr<AVCodecContext*, void (*)(AVCodecContext**)> freeDecoder(&decoder, avcodec_free_context);
    avcodec_parameters_to_context(decoder, format->streams[stream]->codecpar);
    if (const int r = avcodec_open2(decoder, codec, nullptr); r < 0)
        return fail(describe(r));

    SwrContext* resampler = nullptr;
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    AVChannelLayout in = decoder->ch_layout;
    // Some files give a channel count but no layout; the resampler needs one, so two channels, for
    // instance, are taken as stereo.
    if (in.order == AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_default(&in, in.nb_channels);
    if (swr_alloc_set_opts2(&resampler, &stereo, AV_SAMPLE_FMT_FLT, sampleRate, &in, decoder->sample_fmt,
                            decoder->sample_rate, 0, nullptr)
            < 0
        || swr_init(resampler) < 0) {
        swr_free(&resampler);
        return fail(QStringLiteral("the audio cannot be converted"));
    }
    const std::unique_ptr<SwrContext*, void (*)(SwrContext**)> freeResampler(&resampler, swr_free);

    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    const std::unique_ptr<AVPacket*, void (*)(AVPacket**)> freePacket(&packet, av_packet_free);
    const std::unique_ptr<AVFrame*, void (*)(AVFrame**)> freeFrame(&frame, av_frame_free);
    track.sampleRate = sampleRate;
    const auto convert = [&](const uint8_t** data, int count) {
        // An upper bound that includes samples the resampler still holds back. With room for 1000
        // frames and 940 made, the vector grows by 2000 floats and is cut back to 1880.
        const int room = swr_get_out_samples(resampler, count);
        if (room <= 0)
            return;
        const size_t at = track.samples.size();
        track.samples.resize(at + size_t(room) * 2);
        auto* out = reinterpret_cast<uint8_t*>(track.samples.data() + at);
        const int made = swr_convert(resampler, &out, room, data, count);
        // An error counts as 0 frames, so the vector returns to its earlier size.
        track.samples.resize(at + size_t(std::max(made, 0)) * 2);
    };
    const auto drain = [&] {
        // One packet may yield several frames or none; the loop ends when the decoder wants more
        // input or is finished.
        while (avcodec_receive_frame(decoder, frame) == 0) {
            convert(const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
            av_frame_unref(frame);
        }
    };
    while (av_read_frame(format, packet) >= 0) {
        // Packets of other streams, such as cover art, and packets the decoder rejects are passed
        // over.
        if (packet->stream_index == stream && avcodec_send_packet(decoder, packet) == 0)
            drain();
        av_packet_unref(packet);
    }
    // The null packet makes the decoder give out its delayed frames. The resampler is flushed
    // after that, since those frames still pass through it; without both steps the end of the
    // track would be missing.
    avcodec_send_packet(decoder, nullptr);
    drain();
    convert(nullptr, 0);
    if (track.samples.empty())
        return fail(QStringLiteral("the file holds no sound"));
    return track;
}

} // namespace vimsel
