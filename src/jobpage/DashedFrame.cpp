#include "jobpage/DashedFrame.h"

#include <QPainter>

namespace vimsel {

DashedFrame::DashedFrame(QQuickItem* parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    connect(this, &DashedFrame::changed, this, [this] { update(); });
}

void DashedFrame::paint(QPainter* painter)
{
    QPen pen(m_color, m_lineWidth);
    // Dash lengths are in units of the line width.
    pen.setDashPattern({m_dash / m_lineWidth, m_gap / m_lineWidth});
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    const double half = m_lineWidth / 2;
    painter->drawRoundedRect(QRectF(half, half, width() - m_lineWidth, height() - m_lineWidth), m_radius - half,
                             m_radius - half);
}

} // namespace vimsel
