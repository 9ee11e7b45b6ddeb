#include "notch/RimStroke.h"

#include "kit/StrokeEnd.h"
#include "notch/NotchGeometry.h"

#include <QPainter>

namespace vimsel {

namespace {
constexpr double lineWidth = 2.5;
}

RimStroke::RimStroke(QQuickItem* parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    connect(this, &RimStroke::changed, this, [this] { update(); });
}

QPen RimStroke::pen() const
{
    QPen pen(m_color, lineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    applyStrokeEnd(pen, m_strokeEnd, notchRimPath(m_rim, m_radius).length());
    return pen;
}

void RimStroke::paint(QPainter* painter)
{
    if (m_strokeEnd <= 0 || m_rim.isEmpty())
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(pen());
    painter->drawPath(notchRimPath(m_rim, m_radius));
}

QPainterPath RimStroke::drawnOutline() const
{
    if (m_strokeEnd <= 0 || m_rim.isEmpty())
        return {};
    return strokeOutline(notchRimPath(m_rim, m_radius), pen());
}

} // namespace vimsel
