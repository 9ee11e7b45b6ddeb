#include "results/AppLogo.h"

#include "kit/BrandColors.h"

#include <QPainter>
#include <QPainterPath>

namespace vimsel {

AppLogo::AppLogo(QQuickItem* parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void AppLogo::setImage(const QImage& image)
{
    if (image == m_image)
        return;
    m_image = image;
    Q_EMIT imageChanged();
    update();
}

void AppLogo::paint(QPainter* painter)
{
    const double size = std::min(width(), height());
    const QRectF box((width() - size) / 2, (height() - size) / 2, size, size);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(box, 0.22 * size, 0.22 * size);
    painter->setClipPath(clip);
    QColor faint = Qt::white;
    faint.setAlphaF(0.08);
    painter->fillPath(clip, faint);

    if (!m_image.isNull()) {
        QSizeF fitted = m_image.size();
        fitted.scale(box.size(), Qt::KeepAspectRatio);
        const QRectF target(box.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
        painter->drawImage(target, m_image);
        return;
    }
    // Two app tiles, the upper one joined to the lower one.
    const QRectF glyph = box.adjusted(0.18 * size, 0.18 * size, -0.18 * size, -0.18 * size);
    const double tile = glyph.width() * 0.46;
    const QColor orange = BrandColors::accent();
    const QRectF upper(glyph.topLeft(), QSizeF(tile, tile));
    const QRectF lower(glyph.bottomRight() - QPointF(tile, tile), QSizeF(tile, tile));
    painter->setPen(Qt::NoPen);
    painter->setBrush(orange);
    painter->drawRoundedRect(upper, tile * 0.28, tile * 0.28);
    painter->drawRoundedRect(lower, tile * 0.28, tile * 0.28);
    painter->setPen(QPen(orange, std::max(1.0, glyph.width() * 0.09), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter->setBrush(Qt::NoBrush);
    QPainterPath link;
    link.moveTo(upper.center().x(), upper.bottom());
    link.lineTo(upper.center().x(), lower.center().y());
    link.lineTo(lower.left(), lower.center().y());
    painter->drawPath(link);
}

} // namespace vimsel
