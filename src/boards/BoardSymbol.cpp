#include "boards/BoardSymbol.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace vimsel {

BoardSymbol::BoardSymbol(QQuickItem* parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    setAcceptedMouseButtons(Qt::NoButton);
    connect(this, &BoardSymbol::changed, this, [this] { update(); });
}

void BoardSymbol::paint(QPainter* painter)
{
    const double side = std::min(width(), height());
    if (side <= 0)
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    // Drawn on a unit square centred in the item.
    painter->translate((width() - side) / 2, (height() - side) / 2);
    painter->scale(side, side);
    QPen pen(m_color, m_weight / side, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    QPainterPath path;
    if (m_name == QLatin1String("xmark")) {
        path.moveTo(0.2, 0.2);
        path.lineTo(0.8, 0.8);
        path.moveTo(0.8, 0.2);
        path.lineTo(0.2, 0.8);
    } else if (m_name == QLatin1String("arrow.right")) {
        path.moveTo(0.12, 0.5);
        path.lineTo(0.86, 0.5);
        path.moveTo(0.58, 0.22);
        path.lineTo(0.86, 0.5);
        path.lineTo(0.58, 0.78);
    } else if (m_name == QLatin1String("arrow.down")) {
        path.moveTo(0.5, 0.12);
        path.lineTo(0.5, 0.86);
        path.moveTo(0.22, 0.58);
        path.lineTo(0.5, 0.86);
        path.lineTo(0.78, 0.58);
    } else if (m_name == QLatin1String("checkmark")) {
        path.moveTo(0.16, 0.54);
        path.lineTo(0.4, 0.78);
        path.lineTo(0.86, 0.24);
    } else if (m_name == QLatin1String("cube")) {
        // An upright cube seen from above a corner.
        const QPointF top(0.5, 0.08), left(0.1, 0.3), right(0.9, 0.3), centre(0.5, 0.52);
        const QPointF bottom(0.5, 0.94), lowLeft(0.1, 0.72), lowRight(0.9, 0.72);
        path.moveTo(top);
        path.lineTo(right);
        path.lineTo(lowRight);
        path.lineTo(bottom);
        path.lineTo(lowLeft);
        path.lineTo(left);
        path.closeSubpath();
        path.moveTo(left);
        path.lineTo(centre);
        path.lineTo(right);
        path.moveTo(centre);
        path.lineTo(bottom);
    } else if (m_name == QLatin1String("photo")) {
        path.addRoundedRect(QRectF(0.08, 0.18, 0.84, 0.64), 0.1, 0.1);
        path.moveTo(0.16, 0.74);
        path.lineTo(0.4, 0.48);
        path.lineTo(0.56, 0.62);
        path.lineTo(0.68, 0.52);
        path.lineTo(0.84, 0.7);
        path.addEllipse(QPointF(0.68, 0.34), 0.06, 0.06);
    } else if (m_name == QLatin1String("pause")) {
        path.moveTo(0.34, 0.2);
        path.lineTo(0.34, 0.8);
        path.moveTo(0.66, 0.2);
        path.lineTo(0.66, 0.8);
    } else if (m_name == QLatin1String("play")) {
        path.moveTo(0.28, 0.16);
        path.lineTo(0.84, 0.5);
        path.lineTo(0.28, 0.84);
        path.closeSubpath();
        painter->setBrush(m_color);
    } else if (m_name == QLatin1String("exclamationmark.triangle")) {
        path.moveTo(0.5, 0.1);
        path.lineTo(0.94, 0.88);
        path.lineTo(0.06, 0.88);
        path.closeSubpath();
        path.moveTo(0.5, 0.38);
        path.lineTo(0.5, 0.6);
        path.moveTo(0.5, 0.74);
        path.lineTo(0.5, 0.745);
    } else if (m_name == QLatin1String("arrow.clockwise")) {
        path.arcMoveTo(QRectF(0.16, 0.16, 0.68, 0.68), 60);
        path.arcTo(QRectF(0.16, 0.16, 0.68, 0.68), 60, -300);
        path.moveTo(0.5, 0.04);
        path.lineTo(0.66, 0.17);
        path.lineTo(0.5, 0.3);
    }
    painter->drawPath(path);
}

} // namespace vimsel
