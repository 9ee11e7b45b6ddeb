#pragma once

#include "platform/VideoPartWriter.h"
#include "platform/media/FfmpegHandles.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

struct SwsContext;

namespace vimsel::platform {

// libx264 (no B-frames, so every part starts on its first picture) and
// FFmpeg's AAC in a fragmented MPEG-4 file, one fragment per key frame
// every two seconds. The picture is kept at a constant rate: a gap between
// pictures repeats the one before. The audio inputs are resampled to one
// 48 kHz stereo clock and summed; an input that falls silent counts as
// silence.
class FfmpegPartWriter final : public VideoPartWriter {
public:
    static constexpr int sampleRate = 48'000;

    // None with `error` set when the file or an encoder cannot be made;
    // then nothing is left at the path.
    static std::unique_ptr<FfmpegPartWriter> open(const Settings& settings, QString* error);
    // Finishes the file when finish() was not called.
    ~FfmpegPartWriter() override;

    void addFrame(const ScreenImage& frame) override;
    void addAudio(Input input, const QByteArray& samples, double rate, int channels) override;
    std::optional<QString> finish() override;

private:
    using Clock = std::chrono::steady_clock;
    struct Picture {
        Clock::time_point at;
        ScreenImage image;
    };
    struct Sound {
        Clock::time_point at;
        Input input;
        QByteArray samples;
        double rate;
        int channels;
    };
    struct Mix;

    explicit FfmpegPartWriter(const Settings& settings);
    bool setUp(QString* error);
    void run();
    // Encoding thread only.
    void takePicture(const Picture& picture);
    void encodePicture(qint64 untilIndex);
    void takeSound(const Sound& sound);
    void mixUntil(qint64 sample);
    bool encode(AVCodecContext* codec, AVStream* stream, const AVFrame* frame);
    void fail(const QString& text);
    double secondsAt(Clock::time_point at) const;

    Settings m_settings;
    Clock::time_point m_start = Clock::now();
    ffmpeg::Output m_output;
    ffmpeg::Codec m_video;
    ffmpeg::Codec m_audio;
    AVStream* m_videoStream = nullptr;
    AVStream* m_audioStream = nullptr;
    ffmpeg::Frame m_picture;  // the picture shown next, not yet encoded all the times it must be
    bool m_hasPicture = false;
    qint64 m_nextIndex = 0;
    SwsContext* m_scaler = nullptr;
    std::unique_ptr<Mix> m_mix;
    ffmpeg::Packet m_packet;
    QString m_error;

    std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<Picture> m_pictures;
    std::deque<Sound> m_sounds;
    bool m_finishing = false;
    bool m_finished = false;
    std::thread m_thread;
};

} // namespace vimsel::platform
