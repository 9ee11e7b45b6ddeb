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
    paintDots(painter, QRectF(0, 0, width(), height()), m_spacing, m_dot, m_color);
}

void DotPaper::paintDots(QPainter* painter, const QRectF& area, double spacing, double dot, const QColor& color)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->translate(area.topLeft());
    painter->setPen(Qt::NoPen);
    const double scale = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const double side = spacing * scale;
    if (spacing > 0 && area.height() > spacing / 2 && side >= 1 && side <= 256 && side == std::round(side)
        && 2 * dot <= spacing) {
        // One dot drawn on a tile of the spacing and the tile laid over the
        // rows and columns that have a dot centre: the same dots in one fill.
        const int pixels = int(side);
        QImage tile(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
        tile.fill(Qt::transparent);
        QPainter one(&tile);
        one.setRenderHint(QPainter::Antialiasing);
        one.scale(scale, scale);
        one.setPen(Qt::NoPen);
        one.setBrush(color);
        one.drawEllipse(QPointF(spacing / 2, spacing / 2), dot, dot);
        one.end();
        const double columns = std::ceil((area.width() - spacing / 2) / spacing);
        const double rows = std::ceil((area.height() - spacing / 2) / spacing);
        QBrush dots(tile);
        dots.setTransform(QTransform::fromScale(1 / scale, 1 / scale));
        painter->setBrushOrigin(0, 0);
        painter->fillRect(QRectF(0, 0, columns * spacing, rows * spacing), dots);
    } else {
        painter->setBrush(color);
        for (const QPointF& centre : centres(area.size(), spacing))
            painter->drawEllipse(centre, dot, dot);
    }
    painter->restore();
}

} // namespace vimsel
