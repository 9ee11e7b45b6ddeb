/*
 * Paints one named line symbol as strokes on a 14 × 14 grid scaled to the item. A change to any
 * property emits one shared signal, which schedules a repaint; paint() then builds a single path
 * for the name and strokes it at the end. The dot is the exception: it is filled and returns
 * early. A name that matches no branch leaves the path empty, so nothing is drawn.
 */
#include "island/IslandSymbol.h"

#include <QPainter>
#include <QPainterPath>

namespace vimsel {

IslandSymbol::IslandSymbol(QQuickItem* parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    // The MEMBER properties have no setter that could ask for a repaint, so their notify signal
    // has to do it.
    connect(this, &IslandSymbol::changed, this, [this] { update(); });
}

void IslandSymbol::paint(QPainter* painter)
{
    // The shorter side sets the scale and the square is centred: a 28 × 20 item gives side 20,
    // moved 4 to the right.
    const double side = std::min(width(), height());
    const double k = side / 14.0; // drawn on a 14 × 14 grid
    painter->translate((width() - side) / 2, (height() - side) / 2);
    painter->scale(k, k);
    // Set after the scaling, so the weight is in grid units: 1.4 in a 28-wide square shows 2.8
    // wide.
    painter->setPen(QPen(m_color, m_weight, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter->setBrush(Qt::NoBrush);
    QPainterPath p;
    // Begins with its own moveTo, so it can follow any outline without a joining line.
    const auto slash = [&] {
        p.moveTo(2, 2);
        p.lineTo(12, 12);
    };
    const QString& n = m_name;
    if (n == QLatin1String("eye") || n == QLatin1String("eye.slash")) {
        p.moveTo(1, 7);
        p.quadTo(7, 0, 13, 7);
        p.quadTo(7, 14, 1, 7);
        p.addEllipse(QPointF(7, 7), 2, 2);
        if (n == QLatin1String("eye.slash"))
            slash();
    } else if (n == QLatin1String("speaker.slash") || n == QLatin1String("speaker.wave.1")) {
        p.moveTo(2, 5);
        p.lineTo(4.5, 5);
        p.lineTo(8, 2);
        p.lineTo(8, 12);
        p.lineTo(4.5, 9);
        p.lineTo(2, 9);
        p.closeSubpath();
        if (n == QLatin1String("speaker.slash")) {
            slash();
        } else {
            p.moveTo(10, 5);
            p.quadTo(11.5, 7, 10, 9);
        }
    } else if (n == QLatin1String("checkmark")) {
        p.moveTo(2.5, 7.5);
        p.lineTo(5.5, 10.5);
        p.lineTo(11.5, 3.5);
    } else if (n == QLatin1String("magnifyingglass")) {
        p.addEllipse(QPointF(6, 6), 3.8, 3.8);
        p.moveTo(8.8, 8.8);
        p.lineTo(12.5, 12.5);
    } else if (n == QLatin1String("doc")) {
        p.moveTo(3, 1.5);
        p.lineTo(8.5, 1.5);
        p.lineTo(11, 4);
        p.lineTo(11, 12.5);
        p.lineTo(3, 12.5);
        p.closeSubpath();
    } else if (n == QLatin1String("terminal")) {
        p.addRoundedRect(QRectF(1.5, 2.5, 11, 9), 1.5, 1.5);
        p.moveTo(4, 5.5);
        p.lineTo(6, 7);
        p.lineTo(4, 8.5);
        p.moveTo(7, 9);
        p.lineTo(10, 9);
    } else if (n == QLatin1String("exclamationmark.triangle")) {
        p.moveTo(7, 1.5);
        p.lineTo(13, 12);
        p.lineTo(1, 12);
        p.closeSubpath();
        p.moveTo(7, 5.5);
        p.lineTo(7, 8);
        // With round caps, a line only 0.1 long shows as a dot.
        p.moveTo(7, 10);
        p.lineTo(7, 10.1);
    } else if (n == QLatin1String("video") || n == QLatin1String("video.slash")) {
        p.addRoundedRect(QRectF(1.5, 4, 8, 6), 1.2, 1.2);
        p.moveTo(9.5, 6);
        p.lineTo(12.5, 4.5);
        p.lineTo(12.5, 9.5);
        p.lineTo(9.5, 8);
        if (n == QLatin1String("video.slash"))
            slash();
    } else if (n == QLatin1String("display")) {
        p.addRoundedRect(QRectF(1.5, 2, 11, 7.5), 1.2, 1.2);
        p.moveTo(5, 12);
        p.lineTo(9, 12);
    } else if (n == QLatin1String("xmark")) {
        p.moveTo(3.5, 3.5);
        p.lineTo(10.5, 10.5);
        p.moveTo(10.5, 3.5);
        p.lineTo(3.5, 10.5);
    } else if (n == QLatin1String("dot")) {
        // The outline is switched off so that the weight does not widen the disc.
        painter->setPen(Qt::NoPen);
        painter->setBrush(m_color);
        painter->drawEllipse(QPointF(7, 7), 5, 5);
        return;
    }
    painter->drawPath(p);
}

} // namespace vimsel
