#include "jobpage/FileThumbnails.h"

#include "actions/documents/PictureFile.h"
#include "jobpage/BlockValues.h"
#include "kit/pdf/PdfDocument.h"
#include "platform/MediaFiles.h"
#include "store/SafeFileReader.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>

#include <algorithm>
#include <cmath>
#include <memory>

namespace vimsel {

namespace {

QImage firstPage(const QByteArray& bytes, int side)
{
    const std::unique_ptr<PdfDocument> document = PdfDocument::fromData(bytes);
    if (!document || document->pages() < 1)
        return {};
    const QSizeF box = document->pageSize(0);
    const double longer = std::max(box.width(), box.height());
    if (!(longer > 0))
        return {};
    return document->render(0, 72.0 * side / longer);
}

bool isVideo(const QString& suffix)
{
    static const QStringList kinds{"mp4", "m4v", "mov", "mkv", "webm", "avi"};
    return kinds.contains(suffix);
}

QImage videoFrame(const QString& path, int side, platform::MediaFiles& media)
{
    if (!isRegularFile(path, JobThumbnails::sizeLimit))
        return {};
    const double length = media.duration(path).value_or(0);
    const double at = std::isfinite(length) ? std::clamp(length / 3, 0.0, 2.0) : 0;
    const std::optional<platform::MediaFiles::Frame> frame = media.frame(path, at, side);
    if (!frame || frame->width <= 0 || frame->height <= 0
        || frame->rgb.size() < qsizetype(frame->width) * frame->height * 3)
        return {};
    return QImage(reinterpret_cast<const uchar*>(frame->rgb.constData()), frame->width, frame->height,
                  frame->width * 3, QImage::Format_RGB888)
        .copy();
}

} // namespace

FileThumbnails::FileThumbnails(platform::MediaFiles* media, QObject* parent)
    : QObject(parent)
    , m_media(media)
    , m_worker("vimsel.thumbnails")
{
}

FileThumbnails::~FileThumbnails() = default;

QImage FileThumbnails::make(const QString& path, int side, platform::MediaFiles* media)
{
    const QString kind = QFileInfo(path).suffix().toLower();
    if (isVideo(kind))
        return media ? videoFrame(path, side, *media) : QImage();
    const SafeFileReader::Result read = SafeFileReader::read(path, sizeLimit);
    if (!read.isRead())
        return {};
    if (kind == u"pdf")
        return firstPage(read.bytes, side);
    return PictureFile::decode(read.bytes, kind, side).value_or(QImage());
}

void FileThumbnails::request(const QString& path, int pixels, std::function<void(const QImage&)> done)
{
    QPointer<FileThumbnails> self(this);
    m_worker.async([self, media = m_media, path, pixels, done = std::move(done)] {
        const QImage image = make(path, pixels, media);
        QMetaObject::invokeMethod(
            qApp, [self, image, done] {
                if (self)
                    done(image);
            },
            Qt::QueuedConnection);
    });
}

} // namespace vimsel
