#pragma once

#include "jobpage/api/JobThumbnails.h"
#include "kit/SerialQueue.h"

#include <QObject>

namespace vimsel {

// Thumbnails on one worker: a picture by its own decoder (scaled while
// decoding, oriented, under an allocation limit), a PDF by its first page,
// anything else none. The file is read without following a link or
// waiting on a FIFO, at most 100,000,000 bytes. Results come back on the
// main thread, and none once this object is gone.
class FileThumbnails final : public QObject, public JobThumbnails {
    Q_OBJECT

public:
    explicit FileThumbnails(QObject* parent = nullptr);
    ~FileThumbnails() override;

    void request(const QString& path, std::function<void(const QImage&)> done) override;

    // The picture itself, on the calling thread.
    static QImage make(const QString& path, int side);
    // Blocks until every request made so far was handled on the worker.
    void waitUntilIdle() { m_worker.waitUntilIdle(); }

private:
    SerialQueue m_worker;
};

} // namespace vimsel
