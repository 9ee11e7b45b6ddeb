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

void RimStroke::paint(QPainter* painter)
{
    if (m_strokeEnd <= 0 || m_rim.isEmpty())
        return;
    const QPainterPath path = notchRimPath(m_rim, m_radius);
    QPen pen(m_color, lineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    applyStrokeEnd(pen, m_strokeEnd, path.length());
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(pen);
    painter->drawPath(path);
}

} // namespace vimsel
