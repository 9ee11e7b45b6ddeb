#pragma once

#include "platform/media/FfmpegHandles.h"

#include <QString>

namespace vimsel::platform::ffmpeg {

// The best audio stream of a file, decoded and resampled into a FIFO of one
// sample format, layout and rate, as much at a time as the caller asks for.
class AudioSource {
public:
    // None with `error` set when the file has no audio that can be decoded.
    static std::unique_ptr<AudioSource> open(Input input, QString* error);

    AVFormatContext* input() const { return m_input.get(); }
    const AVCodecContext* decoder() const { return m_decoder.get(); }

    // Sets what the FIFO holds; false with `error` set when not possible.
    bool convertTo(const AVChannelLayout& layout, AVSampleFormat format, int rate, QString* error);
    AVAudioFifo* fifo() const { return m_fifo.get(); }
    // Decodes until the FIFO holds `samples` or the audio has ended (with
    // the resampler flushed); false with `error` set on a read failure.
    bool fill(int samples, QString* error);
    bool atEnd() const { return m_ended; }

private:
    bool push(const AVFrame* frame, QString* error);

    Input m_input;
    int m_stream = -1;
    Codec m_decoder;
    Resampler m_resampler;
    Fifo m_fifo;
    AVChannelLayout m_outLayout{};
    AVSampleFormat m_outFormat = AV_SAMPLE_FMT_NONE;
    int m_outRate = 0;
    Packet m_packet;
    Frame m_frame;
    bool m_draining = false;
    bool m_ended = false;
};

} // namespace vimsel::platform::ffmpeg
