#include "notch/NotchSymbol.h"

#include "kit/mark/MarkGeometry.h"
#include "kit/mark/MarkShape.h"

#include <QPainter>
#include <QPainterPath>

namespace vimsel {

NotchSymbol::NotchSymbol(QQuickItem* parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    connect(this, &NotchSymbol::changed, this, [this] {
        setImplicitSize(m_pointSize, m_pointSize);
        update();
    });
    setImplicitSize(m_pointSize, m_pointSize);
}

void NotchSymbol::paint(QPainter* painter)
{
    const double s = std::min(width(), height());
    const QPointF o((width() - s) / 2, (height() - s) / 2);
    const auto at = [&](double x, double y) { return o + QPointF(x * s, y * s); };
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(m_color, std::max(1.2, s * 0.14), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter->setBrush(Qt::NoBrush);
    QPainterPath path;
    if (m_name == QLatin1String("mark")) {
        const QRectF box(0, 0, width(), height());
        const double unit = std::min(height() / 56, width() / 62);
        painter->setPen(QPen(m_color, markgeometry::strokeWidth * unit, Qt::SolidLine, Qt::RoundCap));
        painter->drawPath(MarkShape{MarkShape::Part::ring}.path(box));
        painter->drawPath(MarkShape{MarkShape::Part::caret}.path(box));
        return;
    }
    if (m_name == QLatin1String("xmark")) {
        path.moveTo(at(0.15, 0.15));
        path.lineTo(at(0.85, 0.85));
        path.moveTo(at(0.85, 0.15));
        path.lineTo(at(0.15, 0.85));
    } else if (m_name == QLatin1String("chevron.down")) {
        path.moveTo(at(0.12, 0.32));
        path.lineTo(at(0.5, 0.7));
        path.lineTo(at(0.88, 0.32));
    } else if (m_name == QLatin1String("exclamationmark.triangle")) {
        path.moveTo(at(0.5, 0.08));
        path.lineTo(at(0.95, 0.9));
        path.lineTo(at(0.05, 0.9));
        path.closeSubpath();
        path.moveTo(at(0.5, 0.38));
        path.lineTo(at(0.5, 0.6));
        path.moveTo(at(0.5, 0.76));
        path.lineTo(at(0.5, 0.765));
    }
    painter->drawPath(path);
}

} // namespace vimsel
