#include "platform/media/FfmpegAudioSource.h"

extern "C" {
#include <libavutil/opt.h>
#include <libavutil/samplefmt.h>
}

namespace vimsel::platform::ffmpeg {

std::unique_ptr<AudioSource> AudioSource::open(Input input, QString* error)
{
    const int index = av_find_best_stream(input.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (index < 0) {
        if (error)
            *error = QStringLiteral("the file has no sound");
        return nullptr;
    }
    auto source = std::unique_ptr<AudioSource>(new AudioSource);
    source->m_decoder = openDecoder(input->streams[index], error);
    if (!source->m_decoder)
        return nullptr;
    // Only the chosen stream is read.
    for (unsigned i = 0; i < input->nb_streams; ++i)
        input->streams[i]->discard = int(i) == index ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
    source->m_stream = index;
    source->m_input = std::move(input);
    source->m_packet.reset(av_packet_alloc());
    source->m_frame.reset(av_frame_alloc());
    return source;
}

bool AudioSource::convertTo(const AVChannelLayout& layout, AVSampleFormat format, int rate, QString* error)
{
    AVChannelLayout inLayout = channelLayout(m_decoder.get());
    AVChannelLayout outLayout = layout;
    SwrContext* resampler = nullptr;
    int status = swr_alloc_set_opts2(&resampler, &outLayout, format, rate, &inLayout, m_decoder->sample_fmt,
                                     m_decoder->sample_rate, 0, nullptr);
    m_resampler.reset(resampler);
    if (status >= 0)
        status = swr_init(resampler);
    if (status < 0) {
        if (error)
            *error = errorText(status);
        return false;
    }
    av_channel_layout_copy(&m_outLayout, &layout);
    m_outFormat = format;
    m_outRate = rate;
    m_fifo.reset(av_audio_fifo_alloc(format, layout.nb_channels, 1));
    return m_fifo != nullptr;
}

bool AudioSource::push(const AVFrame* frame, QString* error)
{
    const int inSamples = frame ? frame->nb_samples : 0;
    const int64_t delay = swr_get_delay(m_resampler.get(), m_decoder->sample_rate);
    const int room = int(av_rescale_rnd(delay + inSamples, m_outRate, m_decoder->sample_rate, AV_ROUND_UP)) + 32;
    uint8_t** planes = nullptr;
    if (av_samples_alloc_array_and_samples(&planes, nullptr, m_outLayout.nb_channels, room, m_outFormat, 0) < 0)
        return false;
    const int made = swr_convert(m_resampler.get(), planes, room,
                                 frame ? const_cast<const uint8_t**>(frame->extended_data) : nullptr, inSamples);
    bool ok = made >= 0;
    if (made > 0)
        ok = av_audio_fifo_write(m_fifo.get(), reinterpret_cast<void**>(planes), made) == made;
    else if (made < 0 && error)
        *error = errorText(made);
    av_freep(&planes[0]);
    av_freep(&planes);
    return ok;
}

bool AudioSource::fill(int samples, QString* error)
{
    while (!m_ended && av_audio_fifo_size(m_fifo.get()) < samples) {
        if (!m_draining) {
            const int read = av_read_frame(m_input.get(), m_packet.get());
            if (read == AVERROR_EOF) {
                m_draining = true;
                avcodec_send_packet(m_decoder.get(), nullptr);
            } else if (read < 0) {
                if (error)
                    *error = errorText(read);
                return false;
            } else {
                if (m_packet->stream_index == m_stream)
                    avcodec_send_packet(m_decoder.get(), m_packet.get());
                av_packet_unref(m_packet.get());
            }
        }
        int received = 0;
        while ((received = avcodec_receive_frame(m_decoder.get(), m_frame.get())) >= 0) {
            const bool pushed = push(m_frame.get(), error);
            av_frame_unref(m_frame.get());
            if (!pushed)
                return false;
        }
        if (m_draining && received == AVERROR_EOF) {
            // What the resampler still holds ends the audio.
            while (swr_get_delay(m_resampler.get(), m_outRate) > 0) {
                const int before = av_audio_fifo_size(m_fifo.get());
                if (!push(nullptr, error))
                    return false;
                if (av_audio_fifo_size(m_fifo.get()) == before)
                    break;
            }
            m_ended = true;
        }
    }
    return true;
}

} // namespace vimsel::platform::ffmpeg
