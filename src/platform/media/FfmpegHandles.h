#pragma once

#include <QString>

#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libswresample/swresample.h>
}

namespace vimsel::platform::ffmpeg {

// Owners of FFmpeg's objects, each freed the way FFmpeg frees it.
struct InputDeleter {
    void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};
// A file being written, closed if it is still open.
struct OutputDeleter {
    void operator()(AVFormatContext* context) const
    {
        if (context->pb)
            avio_closep(&context->pb);
        avformat_free_context(context);
    }
};
struct CodecDeleter {
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct FrameDeleter {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct PacketDeleter {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct ResamplerDeleter {
    void operator()(SwrContext* context) const { swr_free(&context); }
};
struct FifoDeleter {
    void operator()(AVAudioFifo* fifo) const { av_audio_fifo_free(fifo); }
};

using Input = std::unique_ptr<AVFormatContext, InputDeleter>;
using Output = std::unique_ptr<AVFormatContext, OutputDeleter>;
using Codec = std::unique_ptr<AVCodecContext, CodecDeleter>;
using Frame = std::unique_ptr<AVFrame, FrameDeleter>;
using Packet = std::unique_ptr<AVPacket, PacketDeleter>;
using Resampler = std::unique_ptr<SwrContext, ResamplerDeleter>;
using Fifo = std::unique_ptr<AVAudioFifo, FifoDeleter>;

// FFmpeg's words for an error code.
QString errorText(int code);

// The largest media file opened.
constexpr qint64 largestFile = qint64(64) << 30;

// The local file at `path`, its header read; none with `error` set when it
// is no regular file of at most `largestFile` bytes or no media file. The
// path is checked without blocking or following a link at its last part,
// and FFmpeg is handed the opened file (never the name), with only the
// "file" protocol allowed, so a name can never make it reach a FIFO, a
// device or the network.
Input openFile(const QString& path, QString* error);

// The same with its streams read.
Input openInput(const QString& path, QString* error);

// Whether a stream is a moving picture (not an audio file's cover).
bool isVideo(const AVStream* stream);

// An opened decoder for the stream; none with `error` set.
Codec openDecoder(const AVStream* stream, QString* error);

// The decoder's channel layout, made whole when the file leaves it open.
AVChannelLayout channelLayout(const AVCodecContext* decoder);

} // namespace vimsel::platform::ffmpeg
