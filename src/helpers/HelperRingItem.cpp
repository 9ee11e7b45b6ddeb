/*
 * Paints the arcs that HelperRingSegment::of derives from the done and total counts; a change to
 * any property schedules a repaint.
 */
#include "helpers/HelperRingItem.h"

#include "helpers/HelperLook.h"

#include <QPainter>

namespace vimsel {

HelperRingItem::HelperRingItem(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    connect(this, &HelperRingItem::changed, this, [this] { update(); });
}

void HelperRingItem::paint(QPainter* painter)
{
    if (m_diameter <= 0)
        return;
    const QRectF circle(width() / 2 - m_diameter / 2, height() / 2 - m_diameter / 2, m_diameter, m_diameter);
    painter->setRenderHint(QPainter::Antialiasing);
    for (const HelperRingSegment& segment : HelperRingSegment::of(m_done, m_total, m_onDark)) {
        painter->setPen(QPen(segment.color, m_lineWidth, Qt::SolidLine, Qt::RoundCap));
        // Fractions run clockwise from 12 o'clock; Qt's degrees run anticlockwise from 3.
        const double start = 90 - segment.from * 360;
        const double span = -(segment.to - segment.from) * 360;
        // A segment from 0 to 1 spans -360 degrees and is drawn as a closed circle; the 1e-9
        // absorbs rounding in the product.
        if (span <= -360 + 1e-9) {
            painter->drawEllipse(circle);
            continue;
        }
        // drawArc counts in sixteenths of a degree: a segment from 0.25 to 0.5 starts at 0 and
        // spans -1440.
        painter->drawArc(circle, int(std::lround(start * 16)), int(std::lround(span * 16)));
    }
}

} // namespace vimsel
