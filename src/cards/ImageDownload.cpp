/*
 * Fetches picture bytes over the web and turns them into an upright, size-limited QImage. The
 * coroutine awaits the fetch, then gives the bytes to a thread-pool worker for decoding and awaits
 * that too, so decoding does not block the caller's thread. A failure in either step ends as
 * nullopt.
 */
#include "ImageDownload.h"

#include "platform/FutureWait.h"


#include <QBuffer>
#include <QImageReader>
#include <QtConcurrent/QtConcurrentRun>

#include <chrono>

namespace vimsel {

namespace {

// Compared after scaling and rotation, so a long narrow picture can fail too: an upright 100 x
// 4000 one is scaled to 30 x 1200 and refused.
constexpr int smallestWidth = 51;

} // namespace

QCoro::Task<std::optional<QImage>> downloadImage(QUrl url, double timeout, qint64 maxBytes,
                                                 WebRequestOptions options, std::stop_token stop)
{
    options.maxBytes = maxBytes;
    options.timeout = std::chrono::milliseconds(static_cast<qint64>(timeout * 1000));
    // Named before awaiting: GCC 12 may destroy a temporary awaited twice.
    auto fetch = fetchWebData(std::move(url), "image/*", std::nullopt, std::move(options), stop);
    const std::optional<QByteArray> bytes = co_await fetch;
    if (!bytes || stop.stop_requested())
        co_return std::nullopt;
    QFuture<std::optional<QImage>> decoding =
        QtConcurrent::run([data = *bytes] { return decodeDownloadedImage(data); });
    const std::optional<QImage> image = co_await platform::waitForFuture(decoding);
    co_return image;
}

std::optional<QImage> decodeDownloadedImage(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    // size() is the stored size, before the rotation that auto-transform applies in read(). The
    // limit is a square, so a quarter turn cannot push the result past it. Smaller pictures are
    // not enlarged.
    if (size.isValid() && qMax(size.width(), size.height()) > downloadedImageSide)
        reader.setScaledSize(size.scaled(downloadedImageSide, downloadedImageSide, Qt::KeepAspectRatio));
    QImage image = reader.read();
    if (image.isNull() || image.width() < smallestWidth)
        return std::nullopt;
    return image;
}

} // namespace vimsel
