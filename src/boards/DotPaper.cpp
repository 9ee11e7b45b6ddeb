#include "boards/DotPaper.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace vimsel {

DotPaper::DotPaper(QQuickItem* parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    setAcceptedMouseButtons(Qt::NoButton);
    connect(this, &DotPaper::changed, this, [this] { update(); });
}

QList<QPointF> DotPaper::centres(const QSizeF& size, double spacing)
{
    QList<QPointF> out;
    if (!(spacing > 0) || size.height() <= spacing / 2)
        return out;
    for (double y = spacing / 2; y < size.height(); y += spacing) {
        for (double x = spacing / 2; x < size.width(); x += spacing)
            out << QPointF(x, y);
    }
    return out;
}

void DotPaper::paint(QPainter* painter)
{
    painter->setRenderHint(QPainter::Antialiasing);
    if (m_radius > 0) {
        QPainterPath clip;
        clip.addRoundedRect(QRectF(0, 0, width(), height()), m_radius, m_radius);
        painter->setClipPath(clip);
    }
    painter->setPen(Qt::NoPen);
    const double scale = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const double side = m_spacing * scale;
    if (m_spacing > 0 && height() > m_spacing / 2 && side >= 1 && side <= 256 && side == std::round(side)
        && 2 * m_dot <= m_spacing) {
        // One dot drawn on a tile of the spacing and the tile laid over the
        // rows and columns that have a dot centre: the same dots in one fill.
        const int pixels = int(side);
        QImage tile(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
        tile.fill(Qt::transparent);
        QPainter dot(&tile);
        dot.setRenderHint(QPainter::Antialiasing);
        dot.scale(scale, scale);
        dot.setPen(Qt::NoPen);
        dot.setBrush(m_color);
        dot.drawEllipse(QPointF(m_spacing / 2, m_spacing / 2), m_dot, m_dot);
        dot.end();
        const double columns = std::ceil((width() - m_spacing / 2) / m_spacing);
        const double rows = std::ceil((height() - m_spacing / 2) / m_spacing);
        QBrush dots(tile);
        dots.setTransform(QTransform::fromScale(1 / scale, 1 / scale));
        painter->setBrushOrigin(0, 0);
        painter->fillRect(QRectF(0, 0, columns * m_spacing, rows * m_spacing), dots);
        return;
    }
    painter->setBrush(m_color);
    for (const QPointF& centre : centres(size(), m_spacing))
        painter->drawEllipse(centre, m_dot, m_dot);
}

} // namespace vimsel
