#include "platform/media/FfmpegAudioSource.h"
#include "platform/media/FfmpegMediaFiles.h"

#include <algorithm>

extern "C" {
#include <libavutil/channel_layout.h>
}

namespace vimsel::platform {

using namespace ffmpeg;

namespace {

class Reader final : public MediaFiles::AudioReader {
public:
    Reader(std::unique_ptr<AudioSource> source, int rate) : m_source(std::move(source)), m_rate(rate) {}

    int sampleRate() const override { return m_rate; }

    std::optional<QByteArray> read(qsizetype frames, QString* error) override
    {
        const int wanted = int(std::clamp<qsizetype>(frames, 0, 1 << 24));
        if (!m_source->fill(wanted, error))
            return std::nullopt;
        const int available = std::min(av_audio_fifo_size(m_source->fifo()), wanted);
        QByteArray samples(qsizetype(available) * 2, Qt::Uninitialized);
        void* planes[1] = {samples.data()};
        if (available > 0)
            av_audio_fifo_read(m_source->fifo(), planes, available);
        return samples;
    }

private:
    std::unique_ptr<AudioSource> m_source;
    int m_rate;
};

} // namespace

std::unique_ptr<MediaFiles::AudioReader> FfmpegMediaFiles::openAudio(const QString& path, int sampleRate,
                                                                     QString* error)
{
    Input input = openInput(path, error);
    if (!input)
        return nullptr;
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        if (isVideo(input->streams[i])) {
            if (error)
                *error = QStringLiteral("the file has a picture track");
            return nullptr;
        }
    }
    std::unique_ptr<AudioSource> source = AudioSource::open(std::move(input), error);
    const AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
    if (!source || sampleRate < 1 || !source->convertTo(mono, AV_SAMPLE_FMT_S16, sampleRate, error))
        return nullptr;
    return std::make_unique<Reader>(std::move(source), sampleRate);
}

} // namespace vimsel::platform
