#include "boards/DotPaper.h"

#include <QPainter>
#include <QPainterPath>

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
    painter->setBrush(m_color);
    for (const QPointF& centre : centres(size(), m_spacing))
        painter->drawEllipse(centre, m_dot, m_dot);
}

} // namespace vimsel
