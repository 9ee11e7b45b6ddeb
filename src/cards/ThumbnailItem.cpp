#include "cards/ThumbnailItem.h"

#include <QPainter>

namespace vimsel {

ThumbnailItem::ThumbnailItem(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    connect(this, &ThumbnailItem::imageChanged, this, [this] { update(); });
}

void ThumbnailItem::setImage(const QImage& image)
{
    m_image = image;
    Q_EMIT imageChanged();
    update();
}

void ThumbnailItem::paint(QPainter* painter)
{
    if (m_image.isNull() || width() <= 0 || height() <= 0)
        return;
    const QSizeF area(width(), height());
    const QSizeF scaled
        = QSizeF(m_image.size()).scaled(area, m_fits ? Qt::KeepAspectRatio : Qt::KeepAspectRatioByExpanding);
    const QRectF target((area.width() - scaled.width()) / 2, (area.height() - scaled.height()) / 2, scaled.width(),
                        scaled.height());
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(target, m_image);
}

} // namespace vimsel
