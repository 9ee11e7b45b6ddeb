#include "talk/CaptionedPicture.h"

#include "kit/BrandFonts.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace vimsel {

namespace {

constexpr double pictureHeight = 520;
constexpr double canvasHeight = 548;
constexpr double gap = 12;
constexpr double maxLeftWidth = 1500;
// Captions stand on this line, counted from the canvas's bottom.
constexpr double captionBottom = 525;

double scaledWidth(const QImage& picture)
{
    if (picture.height() <= 0)
        return pictureHeight;
    return picture.width() * pictureHeight / picture.height();
}

void drawCaption(QPainter& painter, const QString& caption, double x)
{
    const QFont font = systemFont(16, FontWeight::Semibold);
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QPointF(x, canvasHeight - captionBottom - metrics.descent()), caption);
}

} // namespace

std::optional<QByteArray> captionedImageData(const QImage& left, const QString& leftCaption,
                                             const std::optional<QImage>& right, const QString& rightCaption)
{
    const double leftWidth = std::min(scaledWidth(left), maxLeftWidth);
    const double rightWidth = right ? scaledWidth(*right) : 0;
    const double width = leftWidth + (right ? gap + rightWidth : 0);

    QImage canvas(int(std::ceil(width)), int(canvasHeight), QImage::Format_RGB32);
    if (canvas.isNull())
        return std::nullopt;
    canvas.fill(QColor::fromRgbF(0.1f, 0.1f, 0.1f));
    {
        QPainter painter(&canvas);
        painter.setRenderHints(QPainter::SmoothPixmapTransform | QPainter::Antialiasing | QPainter::TextAntialiasing);
        const double top = canvasHeight - pictureHeight;
        if (!left.isNull())
            painter.drawImage(QRectF(0, top, leftWidth, pictureHeight), left);
        if (right && !right->isNull())
            painter.drawImage(QRectF(leftWidth + gap, top, rightWidth, pictureHeight), *right);
        drawCaption(painter, leftCaption, 8);
        if (right)
            drawCaption(painter, rightCaption, leftWidth + 20);
    }

    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    if (!canvas.save(&buffer, "JPEG", 80) || jpeg.isEmpty())
        return std::nullopt;
    return jpeg;
}

} // namespace vimsel
