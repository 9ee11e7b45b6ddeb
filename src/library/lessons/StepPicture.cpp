#include "library/lessons/StepPicture.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>

#include <algorithm>
#include <cmath>

namespace vimsel {

namespace {

// 60 million pixels of four bytes fit.
constexpr int decodeLimitMegabytes = 256;

int roundedSide(double side)
{
    return std::max(1, int(std::lround(side)));
}

} // namespace

std::optional<QSize> StepPicture::reportedSize(const QByteArray& data)
{
    QBuffer buffer;
    buffer.setData(data);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (!size.isValid())
        return std::nullopt;
    return size;
}

bool StepPicture::withinLimits(QSize size)
{
    return size.width() >= 1 && size.width() <= widthLimit && size.height() >= 1 && size.height() <= heightLimit;
}

QSize StepPicture::scaledSize(QSize size)
{
    const double pixels = std::max(1.0, double(size.width()) * double(size.height()));
    const double scale = std::min({std::sqrt(pixelTarget / pixels), 1.0, double(widthLimit) / size.width(),
                                   double(heightLimit) / size.height()});
    return QSize(roundedSide(scale * size.width()), roundedSide(scale * size.height()));
}

std::optional<QByteArray> StepPicture::crop(const QByteArray& screenshot, const QRectF& unit)
{
    if (screenshot.isEmpty() || screenshot.size() > screenshotByteLimit)
        return std::nullopt;
    if (!std::isfinite(unit.x()) || !std::isfinite(unit.y()) || !std::isfinite(unit.width())
        || !std::isfinite(unit.height()))
        return std::nullopt;

    QBuffer buffer;
    buffer.setData(screenshot);
    QImageReader reader(&buffer);
    reader.setAllocationLimit(decodeLimitMegabytes);
    const QSize reported = reader.size();
    const int w = reported.width();
    const int h = reported.height();
    if (w < 1 || h < 1 || w > screenshotSideLimit || h > screenshotSideLimit || w > screenshotPixelLimit / h)
        return std::nullopt;
    const QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;

    const QRectF part = unit.normalized().intersected(QRectF(0, 0, 1, 1));
    if (part.isEmpty() || part.width() < 0.01 || part.height() < 0.01)
        return std::nullopt;
    const double iw = image.width();
    const double ih = image.height();
    const int left = int(std::floor(part.left() * iw));
    const int top = int(std::floor(part.top() * ih));
    const int right = int(std::ceil(part.right() * iw));
    const int bottom = int(std::ceil(part.bottom() * ih));
    const QRect pixels = QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)).intersected(image.rect());
    if (pixels.width() < 2 || pixels.height() < 2)
        return std::nullopt;

    QImage picture = image.copy(pixels);
    const QSize target = scaledSize(picture.size());
    if (target != picture.size()) {
        picture = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                      .scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (picture.isNull())
            return std::nullopt;
    }
    QByteArray jpeg;
    QBuffer out(&jpeg);
    out.open(QIODevice::WriteOnly);
    QImageWriter writer(&out, "jpeg");
    writer.setQuality(jpegQuality);
    if (!writer.write(picture) || jpeg.size() > byteLimit)
        return std::nullopt;
    return jpeg;
}

} // namespace vimsel
