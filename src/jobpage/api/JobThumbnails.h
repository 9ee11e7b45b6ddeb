#pragma once

#include <QImage>
#include <QString>

#include <functional>

namespace vimsel {

// Small pictures of a job's files, made off the main thread.
class JobThumbnails {
public:
    static constexpr int side = 160;
    static constexpr qint64 sizeLimit = 100000000;

    virtual ~JobThumbnails() = default;
    // A picture of the regular file at `path`, at most `side` pixels on its
    // longer side; `done` runs later on the calling thread, with a null
    // image when none could be made.
    virtual void request(const QString& path, std::function<void(const QImage&)> done) = 0;
};

} // namespace vimsel
