#include "platform/media/FfmpegPartWriter.h"

#include <QFile>
#include <QRect>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace vimsel::platform {

namespace {

constexpr int channels = 2;
// How far the mix stays behind the clock, so that late buffers still meet
// their time.
constexpr double mixLag = 0.25;
// More than this waiting in an input is dropped: its clock runs fast.
constexpr double mixSlack = 1.0;
// Pictures waiting beyond this are dropped: the encoder cannot keep up.
constexpr size_t picturesQueued = 8;

int even(double value)
{
    return int(qint64(value) / 2 * 2);
}

} // namespace

// One input of the audio mix: its resampler and what it gave not yet mixed.
struct FfmpegPartWriter::Mix {
    struct Source {
        ffmpeg::Resampler resampler;
        ffmpeg::Fifo fifo;
        double rate = 0;
        int channels = 0;
        bool started = false;
    };
    std::array<Source, 2> sources;
    ffmpeg::Frame frame;
    qint64 mixed = 0;  // samples encoded
};

std::unique_ptr<FfmpegPartWriter> FfmpegPartWriter::open(const Settings& settings, QString* error)
{
    std::unique_ptr<FfmpegPartWriter> writer(new FfmpegPartWriter(settings));
    if (!writer->setUp(error)) {
        writer->m_finished = true;
        writer->m_output.reset();
        QFile::remove(settings.path);
        return nullptr;
    }
    writer->m_thread = std::thread([raw = writer.get()] { raw->run(); });
    return writer;
}

FfmpegPartWriter::FfmpegPartWriter(const Settings& settings)
    : m_settings(settings)
    , m_mix(std::make_unique<Mix>())
    , m_packet(av_packet_alloc())
{
}

FfmpegPartWriter::~FfmpegPartWriter()
{
    finish();
    sws_freeContext(m_scaler);
}

bool FfmpegPartWriter::setUp(QString* error)
{
    auto failed = [error](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    if (m_settings.size.isEmpty() || m_settings.size.width() % 2 || m_settings.size.height() % 2
        || m_settings.framesPerSecond <= 0)
        return failed(QStringLiteral("the picture size or rate is not usable"));
    // Taking the name first means an existing file is never written over.
    const QByteArray path = QFile::encodeName(m_settings.path);
    const int reserved = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (reserved < 0)
        return failed(QString::fromLocal8Bit(strerror(errno)));
    ::close(reserved);

    AVFormatContext* context = nullptr;
    if (avformat_alloc_output_context2(&context, nullptr, "mp4", nullptr) < 0 || !context)
        return failed(QStringLiteral("no MPEG-4 writer"));
    m_output.reset(context);

    const AVCodec* h264 = avcodec_find_encoder_by_name("libx264");
    if (!h264)
        return failed(QStringLiteral("no H.264 encoder"));
    m_video.reset(avcodec_alloc_context3(h264));
    AVCodecContext* video = m_video.get();
    video->width = m_settings.size.width();
    video->height = m_settings.size.height();
    video->pix_fmt = AV_PIX_FMT_YUV420P;
    video->time_base = AVRational{1, m_settings.framesPerSecond};
    video->framerate = AVRational{m_settings.framesPerSecond, 1};
    video->gop_size = m_settings.framesPerSecond * 2;
    video->max_b_frames = 0;
    if (context->oformat->flags & AVFMT_GLOBALHEADER)
        video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    av_opt_set(video->priv_data, "preset", "veryfast", 0);
    if (const int opened = avcodec_open2(video, h264, nullptr); opened < 0)
        return failed(ffmpeg::errorText(opened));
    m_videoStream = avformat_new_stream(context, nullptr);
    if (!m_videoStream)
        return failed(QStringLiteral("no video track"));
    avcodec_parameters_from_context(m_videoStream->codecpar, video);
    m_videoStream->time_base = video->time_base;
    m_videoStream->avg_frame_rate = video->framerate;

    if (m_settings.audio) {
        const AVCodec* aac = avcodec_find_encoder(AV_CODEC_ID_AAC);
        if (!aac)
            return failed(QStringLiteral("no AAC encoder"));
        m_audio.reset(avcodec_alloc_context3(aac));
        AVCodecContext* audio = m_audio.get();
        audio->sample_fmt = AV_SAMPLE_FMT_FLTP;
        audio->sample_rate = sampleRate;
        av_channel_layout_default(&audio->ch_layout, channels);
        audio->bit_rate = 128'000;
        audio->time_base = AVRational{1, sampleRate};
        if (context->oformat->flags & AVFMT_GLOBALHEADER)
            audio->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (const int opened = avcodec_open2(audio, aac, nullptr); opened < 0)
            return failed(ffmpeg::errorText(opened));
        m_audioStream = avformat_new_stream(context, nullptr);
        if (!m_audioStream)
            return failed(QStringLiteral("no audio track"));
        avcodec_parameters_from_context(m_audioStream->codecpar, audio);
        m_audioStream->time_base = audio->time_base;
        for (Mix::Source& source : m_mix->sources)
            source.fifo.reset(av_audio_fifo_alloc(AV_SAMPLE_FMT_FLTP, channels, sampleRate));
        m_mix->frame.reset(av_frame_alloc());
        AVFrame* frame = m_mix->frame.get();
        frame->format = AV_SAMPLE_FMT_FLTP;
        frame->sample_rate = sampleRate;
        frame->nb_samples = audio->frame_size;
        av_channel_layout_default(&frame->ch_layout, channels);
        if (av_frame_get_buffer(frame, 0) < 0)
            return failed(QStringLiteral("out of memory"));
    }

    m_picture.reset(av_frame_alloc());
    m_picture->format = AV_PIX_FMT_YUV420P;
    m_picture->width = video->width;
    m_picture->height = video->height;
    if (av_frame_get_buffer(m_picture.get(), 0) < 0)
        return failed(QStringLiteral("out of memory"));

    const QByteArray url = QByteArrayLiteral("file:") + path;
    if (const int opened = avio_open(&context->pb, url.constData(), AVIO_FLAG_WRITE); opened < 0)
        return failed(ffmpeg::errorText(opened));
    // Each fragment reaches the file as soon as it is complete.
    context->flags |= AVFMT_FLAG_FLUSH_PACKETS;
    AVDictionary* options = nullptr;
    // A fragment per key frame and the index up front: a part cut short
    // stays readable.
    av_dict_set(&options, "movflags", "frag_keyframe+empty_moov+default_base_moof", 0);
    const int written = avformat_write_header(context, &options);
    av_dict_free(&options);
    if (written < 0)
        return failed(ffmpeg::errorText(written));
    m_start = Clock::now();
    return true;
}

void FfmpegPartWriter::addFrame(const ScreenImage& frame)
{
    if (frame.isNull())
        return;
    std::lock_guard lock(m_lock);
    if (m_finishing)
        return;
    m_pictures.push_back({Clock::now(), frame});
    while (m_pictures.size() > picturesQueued)
        m_pictures.pop_front();
    m_wake.notify_one();
}

void FfmpegPartWriter::addAudio(Input input, const QByteArray& samples, double rate, int count)
{
    if (!m_settings.audio || samples.isEmpty() || rate <= 0 || count <= 0)
        return;
    std::lock_guard lock(m_lock);
    if (m_finishing)
        return;
    m_sounds.push_back({Clock::now(), input, samples, rate, count});
    m_wake.notify_one();
}

std::optional<QString> FfmpegPartWriter::finish()
{
    {
        std::lock_guard lock(m_lock);
        if (m_finished)
            return m_error.isEmpty() ? std::nullopt : std::optional<QString>(m_error);
        m_finishing = true;
        m_finished = true;
        m_wake.notify_one();
    }
    if (m_thread.joinable())
        m_thread.join();
    return m_error.isEmpty() ? std::nullopt : std::optional<QString>(m_error);
}

double FfmpegPartWriter::secondsAt(Clock::time_point at) const
{
    return std::chrono::duration<double>(at - m_start).count();
}

void FfmpegPartWriter::fail(const QString& text)
{
    if (m_error.isEmpty())
        m_error = text;
}

void FfmpegPartWriter::run()
{
    bool finishing = false;
    while (!finishing) {
        std::deque<Picture> pictures;
        std::deque<Sound> sounds;
        {
            std::unique_lock lock(m_lock);
            m_wake.wait_for(lock, std::chrono::milliseconds(40),
                            [this] { return m_finishing || !m_pictures.empty() || !m_sounds.empty(); });
            pictures.swap(m_pictures);
            sounds.swap(m_sounds);
            finishing = m_finishing;
        }
        if (!m_error.isEmpty())
            continue;
        for (const Sound& sound : sounds)
            takeSound(sound);
        for (const Picture& picture : pictures)
            takePicture(picture);
        if (m_audio)
            mixUntil(qint64((secondsAt(Clock::now()) - mixLag) * sampleRate));
    }
    if (m_error.isEmpty()) {
        const double end = secondsAt(Clock::now());
        encodePicture(std::max(m_nextIndex + 1, qint64(end * m_settings.framesPerSecond)));
        encode(m_video.get(), m_videoStream, nullptr);
        if (m_audio) {
            // The sound ends with the picture, so that a part's length is a
            // whole number of frames and joined parts keep the frame rate.
            mixUntil(m_nextIndex * sampleRate / m_settings.framesPerSecond - m_audio->initial_padding);
            encode(m_audio.get(), m_audioStream, nullptr);
        }
    }
    if (const int trailer = av_write_trailer(m_output.get()); trailer < 0)
        fail(ffmpeg::errorText(trailer));
    if (const int closed = avio_closep(&m_output->pb); closed < 0)
        fail(ffmpeg::errorText(closed));
}

void FfmpegPartWriter::takePicture(const Picture& picture)
{
    const qint64 index = qint64(secondsAt(picture.at) * m_settings.framesPerSecond);
    if (m_hasPicture && index > m_nextIndex)
        encodePicture(index);
    if (!m_error.isEmpty())
        return;
    if (av_frame_make_writable(m_picture.get()) < 0)
        return fail(QStringLiteral("out of memory"));

    const ScreenImage& image = picture.image;
    const QRect source(QPoint(0, 0), image.size);
    const QSize out = m_settings.size;
    QRect target(QPoint(0, 0), out);
    if (m_settings.scalesToFit) {
        const double scale = std::min(double(out.width()) / source.width(), double(out.height()) / source.height());
        const int width = std::max(2, even(source.width() * scale));
        const int height = std::max(2, even(source.height() * scale));
        target = QRect(even((out.width() - width) / 2.0), even((out.height() - height) / 2.0), width, height);
    }
    AVFrame* frame = m_picture.get();
    if (target.size() != out) {
        // Black bars around a picture of another shape.
        for (int y = 0; y < out.height(); ++y)
            std::memset(frame->data[0] + y * frame->linesize[0], 16, size_t(out.width()));
        for (int plane = 1; plane < 3; ++plane)
            for (int y = 0; y < out.height() / 2; ++y)
                std::memset(frame->data[plane] + y * frame->linesize[plane], 128, size_t(out.width() / 2));
    }
    m_scaler = sws_getCachedContext(m_scaler, source.width(), source.height(), AV_PIX_FMT_BGRA, target.width(),
                                    target.height(), AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!m_scaler)
        return fail(QStringLiteral("the picture cannot be scaled"));
    const int stride = image.size.width() * 4;
    const uint8_t* from[1] = {reinterpret_cast<const uint8_t*>(image.pixels.constData())};
    const int fromStride[1] = {stride};
    uint8_t* to[3] = {frame->data[0] + target.y() * frame->linesize[0] + target.x(),
                      frame->data[1] + target.y() / 2 * frame->linesize[1] + target.x() / 2,
                      frame->data[2] + target.y() / 2 * frame->linesize[2] + target.x() / 2};
    sws_scale(m_scaler, from, fromStride, 0, source.height(), to, frame->linesize);
    m_hasPicture = true;
}

// The waiting picture for every frame up to `untilIndex`, excluded.
void FfmpegPartWriter::encodePicture(qint64 untilIndex)
{
    if (!m_hasPicture)
        return;
    for (; m_nextIndex < untilIndex && m_error.isEmpty(); ++m_nextIndex) {
        m_picture->pts = m_nextIndex;
        encode(m_video.get(), m_videoStream, m_picture.get());
    }
}

void FfmpegPartWriter::takeSound(const Sound& sound)
{
    Mix::Source& source = m_mix->sources[sound.input == Input::microphone ? 0 : 1];
    if (!source.resampler || source.rate != sound.rate || source.channels != sound.channels) {
        AVChannelLayout in{};
        av_channel_layout_default(&in, sound.channels);
        AVChannelLayout outLayout{};
        av_channel_layout_default(&outLayout, channels);
        SwrContext* resampler = nullptr;
        const int made = swr_alloc_set_opts2(&resampler, &outLayout, AV_SAMPLE_FMT_FLTP, sampleRate, &in,
                                             AV_SAMPLE_FMT_FLT, int(sound.rate), 0, nullptr);
        av_channel_layout_uninit(&in);
        av_channel_layout_uninit(&outLayout);
        if (made < 0 || swr_init(resampler) < 0) {
            swr_free(&resampler);
            return;
        }
        source.resampler.reset(resampler);
        source.rate = sound.rate;
        source.channels = sound.channels;
    }
    const int frames = int(sound.samples.size() / qsizetype(sizeof(float) * size_t(sound.channels)));
    if (!source.started) {
        // An input that begins late begins where the clock stands.
        source.started = true;
        const qint64 late = qint64((secondsAt(sound.at) - frames / sound.rate) * sampleRate) - m_mix->mixed;
        if (late > 0) {
            std::vector<float> silence(size_t(late), 0.0f);
            void* planes[channels] = {silence.data(), silence.data()};
            av_audio_fifo_write(source.fifo.get(), planes, int(late));
        }
    }
    const int room = swr_get_out_samples(source.resampler.get(), frames);
    if (room <= 0)
        return;
    std::vector<float> left(static_cast<size_t>(room));
    std::vector<float> right(static_cast<size_t>(room));
    uint8_t* out[channels] = {reinterpret_cast<uint8_t*>(left.data()), reinterpret_cast<uint8_t*>(right.data())};
    const uint8_t* in[1] = {reinterpret_cast<const uint8_t*>(sound.samples.constData())};
    const int made = swr_convert(source.resampler.get(), out, room, in, frames);
    if (made > 0) {
        void* planes[channels] = {left.data(), right.data()};
        av_audio_fifo_write(source.fifo.get(), planes, made);
    }
}

void FfmpegPartWriter::mixUntil(qint64 sample)
{
    AVFrame* frame = m_mix->frame.get();
    const int size = m_audio->frame_size;
    std::vector<float> left(static_cast<size_t>(size));
    std::vector<float> right(static_cast<size_t>(size));
    while (m_mix->mixed + size <= sample && m_error.isEmpty()) {
        if (av_frame_make_writable(frame) < 0)
            return fail(QStringLiteral("out of memory"));
        auto* mixLeft = reinterpret_cast<float*>(frame->data[0]);
        auto* mixRight = reinterpret_cast<float*>(frame->data[1]);
        std::fill(mixLeft, mixLeft + size, 0.0f);
        std::fill(mixRight, mixRight + size, 0.0f);
        for (Mix::Source& source : m_mix->sources) {
            void* planes[channels] = {left.data(), right.data()};
            const int read = std::max(0, av_audio_fifo_read(source.fifo.get(), planes, size));
            for (int i = 0; i < read; ++i) {
                mixLeft[i] = std::clamp(mixLeft[i] + left[size_t(i)], -1.0f, 1.0f);
                mixRight[i] = std::clamp(mixRight[i] + right[size_t(i)], -1.0f, 1.0f);
            }
            const int spare = av_audio_fifo_size(source.fifo.get()) - int(mixSlack * sampleRate);
            if (spare > 0)
                av_audio_fifo_drain(source.fifo.get(), spare);
        }
        // The encoder's priming samples would come before the picture's
        // first frame: the sound starts at 0 instead.
        frame->pts = m_mix->mixed + m_audio->initial_padding;
        m_mix->mixed += size;
        encode(m_audio.get(), m_audioStream, frame);
    }
}

bool FfmpegPartWriter::encode(AVCodecContext* codec, AVStream* stream, const AVFrame* frame)
{
    if (const int sent = avcodec_send_frame(codec, frame); sent < 0) {
        fail(ffmpeg::errorText(sent));
        return false;
    }
    AVPacket* packet = m_packet.get();
    while (true) {
        const int received = avcodec_receive_packet(codec, packet);
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
            return true;
        if (received < 0) {
            fail(ffmpeg::errorText(received));
            return false;
        }
        if (packet->duration <= 0 && codec == m_video.get())
            packet->duration = 1;
        av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
        packet->stream_index = stream->index;
        if (const int written = av_interleaved_write_frame(m_output.get(), packet); written < 0) {
            fail(ffmpeg::errorText(written));
            return false;
        }
    }
}

} // namespace vimsel::platform
