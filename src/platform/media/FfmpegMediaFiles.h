#pragma once

#include "platform/MediaFiles.h"

namespace vimsel::platform {

// Media files read and written with FFmpeg's libraries (libavformat,
// libavcodec, libswresample, libswscale). Only local files are opened.
class FfmpegMediaFiles final : public MediaFiles {
public:
    ~FfmpegMediaFiles() override { waitForWorkers(); }

    std::optional<double> duration(const QString& path) override;
    std::optional<Tracks> tracks(const QString& path) override;
    std::optional<Frame> frame(const QString& path, double seconds, int box) override;
    bool exportAudio(const QString& source, const QString& destination, const std::atomic<bool>& cancel,
                     QString* error) override;
    std::unique_ptr<AudioReader> openAudio(const QString& path, int sampleRate, QString* error) override;
    bool join(const QStringList& parts, const QString& destination, QString* error) override;
};

} // namespace vimsel::platform
