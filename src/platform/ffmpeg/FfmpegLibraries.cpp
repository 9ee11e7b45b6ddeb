// Each media library function the app calls, defined here as a call through
// the address looked up in the libraries, which are loaded on the first
// call of any of them. Where they cannot be loaded, every function answers
// as the library does when it fails (AVERROR(ENOSYS), a null pointer).

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/display.h>
#include <libavutil/opt.h>
#include <libavutil/samplefmt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include "platform/libraries/LoadedFunction.h"

#include <cerrno>
#include <type_traits>

namespace {

const vimsel::platform::LoadedLibraries& ffmpeg()
{
    static const auto& libraries = *new vimsel::platform::LoadedLibraries{
        {"avutil", LIBAVUTIL_VERSION_MAJOR},   {"swresample", LIBSWRESAMPLE_VERSION_MAJOR},
        {"swscale", LIBSWSCALE_VERSION_MAJOR}, {"avcodec", LIBAVCODEC_VERSION_MAJOR},
        {"avformat", LIBAVFORMAT_VERSION_MAJOR},
    };
    return libraries;
}

template <typename Result>
Result unavailable()
{
    if constexpr (std::is_void_v<Result>)
        return;
    else if constexpr (std::is_pointer_v<Result>)
        return nullptr;
    else if constexpr (std::is_same_v<Result, int>)
        return AVERROR(ENOSYS);
    else
        return Result{};
}

} // namespace

#define VIMSEL_FFMPEG(result, name, parameters, arguments)                                                     \
    VIMSEL_LOADED_FUNCTION(ffmpeg, unavailable<result>(), result, name, parameters, arguments)

// libavutil
VIMSEL_FFMPEG(AVAudioFifo*, av_audio_fifo_alloc, (AVSampleFormat format, int channels, int samples),
              (format, channels, samples))
VIMSEL_FFMPEG(int, av_audio_fifo_drain, (AVAudioFifo * fifo, int samples), (fifo, samples))
VIMSEL_FFMPEG(void, av_audio_fifo_free, (AVAudioFifo * fifo), (fifo))
VIMSEL_FFMPEG(int, av_audio_fifo_read, (AVAudioFifo * fifo, void** data, int samples), (fifo, data, samples))
VIMSEL_FFMPEG(int, av_audio_fifo_size, (AVAudioFifo * fifo), (fifo))
VIMSEL_FFMPEG(int, av_audio_fifo_write, (AVAudioFifo * fifo, void** data, int samples), (fifo, data, samples))
VIMSEL_FFMPEG(int, av_channel_layout_copy, (AVChannelLayout * to, const AVChannelLayout* from), (to, from))
VIMSEL_FFMPEG(void, av_channel_layout_default, (AVChannelLayout * layout, int channels), (layout, channels))
VIMSEL_FFMPEG(void, av_channel_layout_uninit, (AVChannelLayout * layout), (layout))
VIMSEL_FFMPEG(void, av_dict_free, (AVDictionary * *dictionary), (dictionary))
VIMSEL_FFMPEG(AVDictionaryEntry*, av_dict_get,
              (const AVDictionary* dictionary, const char* key, const AVDictionaryEntry* previous, int flags),
              (dictionary, key, previous, flags))
VIMSEL_FFMPEG(int, av_dict_set, (AVDictionary * *dictionary, const char* key, const char* value, int flags),
              (dictionary, key, value, flags))
VIMSEL_FFMPEG(double, av_display_rotation_get, (const int32_t matrix[9]), (matrix))
VIMSEL_FFMPEG(AVFrame*, av_frame_alloc, (void), ())
VIMSEL_FFMPEG(AVFrame*, av_frame_clone, (const AVFrame* frame), (frame))
VIMSEL_FFMPEG(void, av_frame_free, (AVFrame * *frame), (frame))
VIMSEL_FFMPEG(int, av_frame_get_buffer, (AVFrame * frame, int align), (frame, align))
VIMSEL_FFMPEG(int, av_frame_make_writable, (AVFrame * frame), (frame))
VIMSEL_FFMPEG(void, av_frame_unref, (AVFrame * frame), (frame))
VIMSEL_FFMPEG(void, av_free, (void* pointer), (pointer))
VIMSEL_FFMPEG(void, av_freep, (void* pointer), (pointer))
VIMSEL_FFMPEG(const char*, av_get_media_type_string, (AVMediaType type), (type))
VIMSEL_FFMPEG(void, av_log_set_level, (int level), (level))
VIMSEL_FFMPEG(void*, av_malloc, (size_t size), (size))
VIMSEL_FFMPEG(int, av_opt_set, (void* object, const char* name, const char* value, int flags),
              (object, name, value, flags))
VIMSEL_FFMPEG(int64_t, av_rescale_q, (int64_t value, AVRational from, AVRational to), (value, from, to))
VIMSEL_FFMPEG(int64_t, av_rescale_rnd, (int64_t a, int64_t b, int64_t c, AVRounding rounding), (a, b, c, rounding))
VIMSEL_FFMPEG(int, av_samples_alloc_array_and_samples,
              (uint8_t * **data, int* lineSize, int channels, int samples, AVSampleFormat format, int align),
              (data, lineSize, channels, samples, format, align))
VIMSEL_FFMPEG(int, av_strerror, (int error, char* text, size_t size), (error, text, size))

// libavcodec
VIMSEL_FFMPEG(AVPacket*, av_packet_alloc, (void), ())
VIMSEL_FFMPEG(void, av_packet_free, (AVPacket * *packet), (packet))
VIMSEL_FFMPEG(void, av_packet_rescale_ts, (AVPacket * packet, AVRational from, AVRational to), (packet, from, to))
VIMSEL_FFMPEG(void, av_packet_unref, (AVPacket * packet), (packet))
VIMSEL_FFMPEG(AVCodecContext*, avcodec_alloc_context3, (const AVCodec* codec), (codec))
VIMSEL_FFMPEG(const AVCodec*, avcodec_find_decoder, (AVCodecID id), (id))
VIMSEL_FFMPEG(const AVCodec*, avcodec_find_encoder, (AVCodecID id), (id))
VIMSEL_FFMPEG(const AVCodec*, avcodec_find_encoder_by_name, (const char* name), (name))
VIMSEL_FFMPEG(void, avcodec_free_context, (AVCodecContext * *context), (context))
VIMSEL_FFMPEG(const char*, avcodec_get_name, (AVCodecID id), (id))
VIMSEL_FFMPEG(int, avcodec_open2, (AVCodecContext * context, const AVCodec* codec, AVDictionary** options),
              (context, codec, options))
VIMSEL_FFMPEG(int, avcodec_parameters_copy, (AVCodecParameters * to, const AVCodecParameters* from), (to, from))
VIMSEL_FFMPEG(int, avcodec_parameters_from_context, (AVCodecParameters * to, const AVCodecContext* from),
              (to, from))
VIMSEL_FFMPEG(int, avcodec_parameters_to_context, (AVCodecContext * to, const AVCodecParameters* from), (to, from))
VIMSEL_FFMPEG(int, avcodec_receive_frame, (AVCodecContext * context, AVFrame* frame), (context, frame))
VIMSEL_FFMPEG(int, avcodec_receive_packet, (AVCodecContext * context, AVPacket* packet), (context, packet))
VIMSEL_FFMPEG(int, avcodec_send_frame, (AVCodecContext * context, const AVFrame* frame), (context, frame))
VIMSEL_FFMPEG(int, avcodec_send_packet, (AVCodecContext * context, const AVPacket* packet), (context, packet))

// libavformat
VIMSEL_FFMPEG(int, av_find_best_stream,
              (AVFormatContext * context, AVMediaType type, int wanted, int related, const AVCodec** decoder,
               int flags),
              (context, type, wanted, related, decoder, flags))
VIMSEL_FFMPEG(int, av_interleaved_write_frame, (AVFormatContext * context, AVPacket* packet), (context, packet))
VIMSEL_FFMPEG(int, av_read_frame, (AVFormatContext * context, AVPacket* packet), (context, packet))
VIMSEL_FFMPEG(int, av_seek_frame, (AVFormatContext * context, int stream, int64_t timestamp, int flags),
              (context, stream, timestamp, flags))
VIMSEL_FFMPEG(uint8_t*, av_stream_get_side_data, (const AVStream* stream, AVPacketSideDataType type, size_t* size),
              (stream, type, size))
VIMSEL_FFMPEG(int, av_write_trailer, (AVFormatContext * context), (context))
VIMSEL_FFMPEG(AVFormatContext*, avformat_alloc_context, (void), ())
VIMSEL_FFMPEG(int, avformat_alloc_output_context2,
              (AVFormatContext * *context, const AVOutputFormat* format, const char* formatName, const char* fileName),
              (context, format, formatName, fileName))
VIMSEL_FFMPEG(void, avformat_close_input, (AVFormatContext * *context), (context))
VIMSEL_FFMPEG(int, avformat_find_stream_info, (AVFormatContext * context, AVDictionary** options), (context, options))
VIMSEL_FFMPEG(void, avformat_free_context, (AVFormatContext * context), (context))
VIMSEL_FFMPEG(AVStream*, avformat_new_stream, (AVFormatContext * context, const AVCodec* codec), (context, codec))
VIMSEL_FFMPEG(int, avformat_open_input,
              (AVFormatContext * *context, const char* url, const AVInputFormat* format, AVDictionary** options),
              (context, url, format, options))
VIMSEL_FFMPEG(int, avformat_write_header, (AVFormatContext * context, AVDictionary** options), (context, options))
VIMSEL_FFMPEG(AVIOContext*, avio_alloc_context,
              (unsigned char* buffer, int size, int writable, void* opaque,
               int (*read)(void* opaque, uint8_t* buffer, int size),
               int (*write)(void* opaque, uint8_t* buffer, int size),
               int64_t (*seek)(void* opaque, int64_t offset, int whence)),
              (buffer, size, writable, opaque, read, write, seek))
VIMSEL_FFMPEG(int, avio_closep, (AVIOContext * *context), (context))
VIMSEL_FFMPEG(void, avio_context_free, (AVIOContext * *context), (context))
VIMSEL_FFMPEG(int, avio_open, (AVIOContext * *context, const char* url, int flags), (context, url, flags))
VIMSEL_FFMPEG(int, avio_open2,
              (AVIOContext * *context, const char* url, int flags, const AVIOInterruptCB* interrupt,
               AVDictionary** options),
              (context, url, flags, interrupt, options))

// libswresample
VIMSEL_FFMPEG(int, swr_alloc_set_opts2,
              (SwrContext * *context, AVChannelLayout* toLayout, AVSampleFormat toFormat, int toRate,
               AVChannelLayout* fromLayout, AVSampleFormat fromFormat, int fromRate, int logOffset, void* logContext),
              (context, toLayout, toFormat, toRate, fromLayout, fromFormat, fromRate, logOffset, logContext))
VIMSEL_FFMPEG(int, swr_convert, (SwrContext * context, uint8_t** out, int outCount, const uint8_t** in, int inCount),
              (context, out, outCount, in, inCount))
VIMSEL_FFMPEG(void, swr_free, (SwrContext * *context), (context))
VIMSEL_FFMPEG(int64_t, swr_get_delay, (SwrContext * context, int64_t base), (context, base))
VIMSEL_FFMPEG(int, swr_get_out_samples, (SwrContext * context, int samples), (context, samples))
VIMSEL_FFMPEG(int, swr_init, (SwrContext * context), (context))

// libswscale
VIMSEL_FFMPEG(void, sws_freeContext, (SwsContext * context), (context))
VIMSEL_FFMPEG(SwsContext*, sws_getCachedContext,
              (SwsContext * context, int fromWidth, int fromHeight, AVPixelFormat fromFormat, int toWidth,
               int toHeight, AVPixelFormat toFormat, int flags, SwsFilter* fromFilter, SwsFilter* toFilter,
               const double* parameters),
              (context, fromWidth, fromHeight, fromFormat, toWidth, toHeight, toFormat, flags, fromFilter, toFilter,
               parameters))
VIMSEL_FFMPEG(SwsContext*, sws_getContext,
              (int fromWidth, int fromHeight, AVPixelFormat fromFormat, int toWidth, int toHeight,
               AVPixelFormat toFormat, int flags, SwsFilter* fromFilter, SwsFilter* toFilter, const double* parameters),
              (fromWidth, fromHeight, fromFormat, toWidth, toHeight, toFormat, flags, fromFilter, toFilter,
               parameters))
VIMSEL_FFMPEG(int, sws_scale,
              (SwsContext * context, const uint8_t* const from[], const int fromStride[], int fromY, int fromHeight,
               uint8_t* const to[], const int toStride[]),
              (context, from, fromStride, fromY, fromHeight, to, toStride))
