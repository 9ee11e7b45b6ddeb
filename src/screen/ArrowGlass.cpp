#include "screen/ArrowGlass.h"

#include "kit/overlay/DrawnOutline.h"
#include "screen/InkPalette.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

namespace vimsel {

double ArrowGlass::pad() const
{
    return std::ceil(3 * box / 23);
}

int ArrowGlass::pixels(double scale) const
{
    return std::max(1, int(std::ceil((2 * pad() + box) * std::max(scale, 1.0))));
}

double ArrowGlass::side(double scale) const
{
    return pixels(scale) / std::max(scale, 1.0);
}

double ArrowGlass::anchor(double scale) const
{
    const double s = side(scale);
    return std::floor(s / 2) / s;
}

const QPainterPath& ArrowGlass::outline()
{
    static const QPainterPath path = [] {
        QPainterPath p;
        p.moveTo(4.5813, 4.3385);
        p.lineTo(16.793, 11.4501);
        p.cubicTo(17.5439, 11.8873, 17.4463, 12.512, 16.5978, 12.6993);
        p.lineTo(13.3742, 13.4112);
        p.cubicTo(12.471, 13.6107, 11.0376, 14.5681, 10.5075, 15.326);
        p.lineTo(8.5195, 18.1679);
        p.cubicTo(8.0536, 18.8339, 7.4044, 18.7081, 7.2211, 17.9162);
        p.lineTo(4.1517, 4.6554);
        p.cubicTo(4.0758, 4.3277, 4.2907, 4.1693, 4.5813, 4.3385);
        p.closeSubpath();
        p.setFillRule(Qt::WindingFill);
        return p;
    }();
    return path;
}

QPainterPath ArrowGlass::drawnOutline() const
{
    const double k = box / 23;
    QPainterPath drawn = outline().united(strokeOutline(outline(), QPen(Qt::white, 0.6, Qt::SolidLine, Qt::RoundCap,
                                                                        Qt::RoundJoin)));
    return QTransform(k, 0, 0, k, pad(), pad()).map(drawn);
}

QImage blurredShadow(const QImage& image, const QColor& color, double radiusPixels)
{
    const int w = image.width();
    const int h = image.height();
    QList<float> alpha(qsizetype(w) * h);
    for (int y = 0; y < h; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < w; ++x)
            alpha[y * w + x] = qAlpha(line[x]) / 255.0f;
    }
    // Three box passes each way come close to a Gaussian of that radius.
    const int r = std::max(0, int(std::lround(radiusPixels / 2)));
    QList<float> scratch(alpha.size());
    for (int pass = 0; pass < 3 && r > 0; ++pass) {
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                float sum = 0;
                for (int k = -r; k <= r; ++k)
                    sum += alpha[y * w + std::clamp(x + k, 0, w - 1)] * (x + k >= 0 && x + k < w);
                scratch[y * w + x] = sum / float(2 * r + 1);
            }
        }
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                float sum = 0;
                for (int k = -r; k <= r; ++k)
                    sum += scratch[std::clamp(y + k, 0, h - 1) * w + x] * (y + k >= 0 && y + k < h);
                alpha[y * w + x] = sum / float(2 * r + 1);
            }
        }
    }
    QImage shadow(w, h, QImage::Format_ARGB32_Premultiplied);
    shadow.setDevicePixelRatio(image.devicePixelRatio());
    for (int y = 0; y < h; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(shadow.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const double a = alpha[y * w + x] * color.alphaF();
            line[x] = qPremultiply(qRgba(color.red(), color.green(), color.blue(), int(std::lround(a * 255))));
        }
    }
    return shadow;
}

QImage ArrowGlass::render(double scale) const
{
    const double s = std::max(scale, 1.0);
    const int n = pixels(s);
    const double k = box / 23;
    QImage arrow(n, n, QImage::Format_ARGB32_Premultiplied);
    arrow.fill(Qt::transparent);
    {
        QPainter p(&arrow);
        p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        p.scale(s, s);
        p.translate(pad(), pad());
        p.scale(k, k);
        const PenPalette palette = penPalette(ink);
        p.save();
        p.setClipPath(outline());
        QRadialGradient fill(QPointF(10.587, 12.269), 9.2495);
        fill.setStops({{0, palette.deep}, {0.5, palette.main}, {1, palette.light}});
        fill.setSpread(QGradient::PadSpread);
        p.fillRect(QRectF(0, 0, 23, 23), fill);
        QLinearGradient gloss(QPointF(4, 4), QPointF(10.587, 12.269));
        gloss.setStops({{0, QColor(255, 255, 255, 102)}, {1, QColor(255, 255, 255, 0)}});
        p.fillRect(QRectF(0, 0, 23, 23), gloss);
        p.restore();
        p.setPen(QPen(QColor(255, 255, 255, 89), 0.6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(5.2273, 5.7994), QPointF(7.3131, 14.8107));
        p.setPen(QPen(QColor(255, 255, 255, 242), 0.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(outline());
    }
    QColor shadowColor = inkColor::black;
    shadowColor.setAlphaF(0.28f);
    const QImage shadow = blurredShadow(arrow, shadowColor, k * 2.2 * s);
    QImage out(n, n, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    {
        QPainter p(&out);
        p.drawImage(QPointF(0, k * s), shadow);
        p.drawImage(QPointF(0, 0), arrow);
    }
    out.setDevicePixelRatio(s);
    return out;
}

} // namespace vimsel
