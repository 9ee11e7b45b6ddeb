#pragma once

#include "jobpage/api/JobThumbnails.h"
#include "kit/SerialQueue.h"

#include <QObject>

namespace vimsel {

namespace platform {
class MediaFiles;
} // namespace platform

// Thumbnails on one worker: a picture by its own decoder (scaled while
// decoding, oriented, under an allocation limit), a PDF by its first page,
// a video by its picture a third of the way in (at most 2 s), anything else
// none. The file must be regular, at most 100,000,000 bytes; it is read
// without following a link or waiting on a FIFO. Results come back on the
// main thread, and none once this object is gone.
class FileThumbnails final : public QObject, public JobThumbnails {
    Q_OBJECT

public:
    // Without media files no video has a thumbnail.
    explicit FileThumbnails(platform::MediaFiles* media = nullptr, QObject* parent = nullptr);
    ~FileThumbnails() override;

    void request(const QString& path, int pixels, std::function<void(const QImage&)> done) override;

    // The picture itself, on the calling thread.
    static QImage make(const QString& path, int side, platform::MediaFiles* media = nullptr);
    // Blocks until every request made so far was handled on the worker.
    void waitUntilIdle() { m_worker.waitUntilIdle(); }

private:
    platform::MediaFiles* m_media = nullptr;
    SerialQueue m_worker;
};

} // namespace vimsel
