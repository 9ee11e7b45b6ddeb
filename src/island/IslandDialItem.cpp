#include "island/IslandDialItem.h"

#include "island/IslandJobDial.h"

#include <QPainter>
#include <QPainterPath>

namespace vimsel {

namespace {

const QColor orange(255, 106, 43);
const QColor mint(207, 242, 221);

} // namespace

IslandDialItem::IslandDialItem(QQuickItem* parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    connect(this, &IslandDialItem::changed, this, [this] { update(); });
}

QString IslandDialItem::accessibleLabel() const
{
    return IslandJobDial::of(m_done, m_steps, m_tick).accessibilityLabel;
}

void IslandDialItem::paint(QPainter* painter)
{
    const IslandJobDial dial = IslandJobDial::of(m_done, m_steps, m_tick);
    const double u = std::min(width(), height()) / 20.0;
    const QRectF ring((IslandJobDial::centre.x() - IslandJobDial::radius) * u,
                      (IslandJobDial::centre.y() - IslandJobDial::radius) * u, 2 * IslandJobDial::radius * u,
                      2 * IslandJobDial::radius * u);
    QPen pen(Qt::white, IslandJobDial::lineWidth * u, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    const auto arc = [&](const IslandJobDial::Arc& a, const QColor& color) {
        pen.setColor(color);
        painter->setPen(pen);
        // Qt counts angles counter-clockwise from three o'clock in 1/16 degree.
        painter->drawArc(ring, int(-a.start * 16), int(-a.sweep * 16));
    };
    QColor faint(Qt::white);
    faint.setAlphaF(0.3f);
    for (const IslandJobDial::Arc& a : dial.arcs)
        arc(a, faint);
    for (int i = 0; i < dial.filled; ++i)
        arc(dial.arcs[i], orange);
    if (dial.filled < dial.segments) {
        QColor half = orange;
        half.setAlphaF(0.5f);
        arc(dial.arcs[dial.filled], half);
    }
    pen.setColor(dial.mark == IslandJobDial::Mark::check ? mint : QColor(Qt::white));
    painter->setPen(pen);
    QPainterPath mark;
    mark.moveTo(dial.markPoints.first() * u);
    for (qsizetype i = 1; i < dial.markPoints.size(); ++i)
        mark.lineTo(dial.markPoints[i] * u);
    painter->drawPath(mark);
}

} // namespace vimsel
