#include "notch/NotchSymbol.h"

#include "kit/mark/MarkGeometry.h"
#include "kit/mark/MarkShape.h"

#include <QPainter>
#include <QPainterPath>

#include <initializer_list>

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
    const auto line = [&](std::initializer_list<QPointF> points) {
        bool first = true;
        for (const QPointF& p : points) {
            if (first)
                path.moveTo(at(p.x(), p.y()));
            else
                path.lineTo(at(p.x(), p.y()));
            first = false;
        }
    };
    const auto box = [&](double x, double y, double w, double h, double r) {
        path.addRoundedRect(QRectF(at(x, y), at(x + w, y + h)), r * s, r * s);
    };
    const auto ring = [&](double cx, double cy, double r) { path.addEllipse(at(cx, cy), r * s, r * s); };
    if (m_name == QLatin1String("xmark")) {
        line({{0.15, 0.15}, {0.85, 0.85}});
        line({{0.85, 0.15}, {0.15, 0.85}});
    } else if (m_name == QLatin1String("chevron.down")) {
        line({{0.12, 0.32}, {0.5, 0.7}, {0.88, 0.32}});
    } else if (m_name == QLatin1String("chevron.right")) {
        line({{0.32, 0.12}, {0.7, 0.5}, {0.32, 0.88}});
    } else if (m_name == QLatin1String("exclamationmark.triangle")) {
        line({{0.5, 0.08}, {0.95, 0.9}, {0.05, 0.9}});
        path.closeSubpath();
        line({{0.5, 0.38}, {0.5, 0.6}});
        line({{0.5, 0.76}, {0.5, 0.765}});
    } else if (m_name == QLatin1String("checkmark")) {
        line({{0.12, 0.54}, {0.4, 0.8}, {0.88, 0.22}});
    } else if (m_name == QLatin1String("folder")) {
        line({{0.06, 0.82}, {0.06, 0.2}, {0.38, 0.2}, {0.48, 0.32}, {0.94, 0.32}, {0.94, 0.82}});
        path.closeSubpath();
    } else if (m_name == QLatin1String("clock")) {
        ring(0.5, 0.5, 0.42);
        line({{0.5, 0.24}, {0.5, 0.5}, {0.68, 0.62}});
    } else if (m_name == QLatin1String("doc")) {
        line({{0.2, 0.06}, {0.6, 0.06}, {0.82, 0.28}, {0.82, 0.94}, {0.2, 0.94}});
        path.closeSubpath();
        line({{0.58, 0.08}, {0.58, 0.3}, {0.8, 0.3}});
    } else if (m_name == QLatin1String("arrow.up.right")) {
        line({{0.2, 0.8}, {0.8, 0.2}});
        line({{0.35, 0.2}, {0.8, 0.2}, {0.8, 0.65}});
    } else if (m_name == QLatin1String("arrow.up")) {
        line({{0.5, 0.88}, {0.5, 0.14}});
        line({{0.2, 0.42}, {0.5, 0.12}, {0.8, 0.42}});
    } else if (m_name == QLatin1String("pin")) {
        ring(0.5, 0.3, 0.2);
        line({{0.5, 0.5}, {0.5, 0.94}});
    } else if (m_name == QLatin1String("mappin")) {
        ring(0.5, 0.36, 0.24);
        line({{0.33, 0.53}, {0.5, 0.92}, {0.67, 0.53}});
    } else if (m_name == QLatin1String("airplane")) {
        line({{0.5, 0.06}, {0.5, 0.94}});
        line({{0.08, 0.56}, {0.5, 0.38}, {0.92, 0.56}});
        line({{0.32, 0.9}, {0.5, 0.8}, {0.68, 0.9}});
    } else if (m_name == QLatin1String("tram")) {
        box(0.2, 0.14, 0.6, 0.62, 0.12);
        line({{0.2, 0.46}, {0.8, 0.46}});
        line({{0.32, 0.94}, {0.4, 0.76}});
        line({{0.68, 0.94}, {0.6, 0.76}});
    } else if (m_name == QLatin1String("ticket")) {
        line({{0.06, 0.24}, {0.94, 0.24}, {0.94, 0.4}});
        path.arcTo(QRectF(at(0.84, 0.4), at(1.04, 0.6)), 90, 180);
        line({{0.94, 0.6}, {0.94, 0.76}, {0.06, 0.76}, {0.06, 0.6}});
        path.arcTo(QRectF(at(-0.04, 0.4), at(0.16, 0.6)), -90, 180);
        path.closeSubpath();
    } else if (m_name == QLatin1String("calendar")) {
        box(0.08, 0.16, 0.84, 0.76, 0.12);
        line({{0.08, 0.38}, {0.92, 0.38}});
        line({{0.3, 0.06}, {0.3, 0.24}});
        line({{0.7, 0.06}, {0.7, 0.24}});
    } else if (m_name == QLatin1String("receipt")) {
        line({{0.2, 0.94}, {0.2, 0.06}, {0.8, 0.06}, {0.8, 0.94}, {0.65, 0.84}, {0.5, 0.94}, {0.35, 0.84}});
        path.closeSubpath();
        line({{0.35, 0.3}, {0.65, 0.3}});
        line({{0.35, 0.5}, {0.65, 0.5}});
    } else if (m_name == QLatin1String("envelope")) {
        box(0.06, 0.2, 0.88, 0.6, 0.08);
        line({{0.08, 0.24}, {0.5, 0.56}, {0.92, 0.24}});
    } else if (m_name == QLatin1String("list.bullet.rectangle")) {
        box(0.06, 0.14, 0.88, 0.72, 0.12);
        for (const double y : {0.36, 0.5, 0.64}) {
            line({{0.24, y}, {0.25, y}});
            line({{0.38, y}, {0.76, y}});
        }
    } else if (m_name == QLatin1String("photo")) {
        box(0.06, 0.16, 0.88, 0.68, 0.1);
        line({{0.14, 0.74}, {0.4, 0.46}, {0.58, 0.62}, {0.7, 0.52}, {0.86, 0.7}});
        ring(0.68, 0.34, 0.06);
    }
    painter->drawPath(path);
}

} // namespace vimsel
