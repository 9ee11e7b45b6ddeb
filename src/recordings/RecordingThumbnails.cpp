#include "recordings/RecordingThumbnails.h"

#include "kit/OffMainThread.h"
#include "platform/MediaFiles.h"
#include "store/SafeFileWriter.h"

#include <QBuffer>
#include <QImage>

#include <algorithm>
#include <cmath>

namespace vimsel {

double RecordingThumbnails::frameTime(double duration)
{
    if (!std::isfinite(duration))
        return 0;
    return std::min(std::max(duration / 3, 0.0), 2.0);
}

namespace {

// A plain function, so that no lambda is built inside the caller's co_await
// (g++ 12 may destroy temporaries of a co_await expression twice).
QCoro::Task<bool> writeThumbnail(platform::MediaFiles& media, QString file, QString thumbnail, double at)
{
    return offMainThread<bool>(media.workers(), [&media, file, thumbnail, at] {
        const std::optional<platform::MediaFiles::Frame> frame = media.frame(file, at, RecordingThumbnails::box);
        if (!frame)
            return false;
        const QImage image(reinterpret_cast<const uchar*>(frame->rgb.constData()), frame->width, frame->height,
                           frame->width * 3, QImage::Format_RGB888);
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        if (!image.save(&buffer, "JPG", RecordingThumbnails::quality) || jpeg.isEmpty())
            return false;
        return SafeFileWriter::write(thumbnail, jpeg);
    });
}

} // namespace

QCoro::Task<> RecordingThumbnails::make(Recording recording, platform::MediaFiles& media,
                                        const Preferences& preferences, QString directory)
{
    const std::optional<ConfinedPath> file = recording.file(preferences);
    const std::optional<ConfinedPath> thumbnail = Recording::thumbnail(directory, recording.id);
    if (!file || !thumbnail)
        co_return;
    QCoro::Task<bool> writing = writeThumbnail(media, file->path(), thumbnail->path(), frameTime(recording.duration));
    co_await std::move(writing);
}

} // namespace vimsel
