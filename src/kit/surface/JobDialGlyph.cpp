/*
 * Paints the job dial from the geometry that JobDial works out and the colours that NotchKit
 * holds. Each paint computes the dial afresh from the four properties and the item's size, so no
 * geometry is stored that could go stale. The faint track goes down first, then the finished arcs,
 * then the caret on top.
 */
#include "kit/surface/JobDialGlyph.h"

#include "kit/mark/MarkShape.h"
#include "kit/surface/JobDial.h"
#include "kit/surface/NotchKit.h"

#include <QPainter>
#include <QPainterPath>

namespace vimsel {

JobDialGlyph::JobDialGlyph(QQuickItem* parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    // All four properties notify through this one signal, so setting any of them to a new value
    // schedules a repaint.
    connect(this, &JobDialGlyph::changed, this, [this] { update(); });
}

QString JobDialGlyph::accessibleLabel() const
{
    return NotchKit::dialLabel(m_done, m_steps, m_failed, m_ticks);
}

void JobDialGlyph::paint(QPainter* painter)
{
    const QRectF rect(0, 0, width(), height());
    const JobDial dial = JobDial::of(m_done, m_steps, m_failed, m_ticks, rect);
    const NotchKit& kit = NotchKit::shared();
    const QRectF ring(dial.centre.x() - dial.radius, dial.centre.y() - dial.radius, 2 * dial.radius,
                      2 * dial.radius);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setBrush(Qt::NoBrush);
    const auto pen = [&](const QColor& color, double width, Qt::PenCapStyle cap) {
        QPen p(color, width, Qt::SolidLine, cap, Qt::RoundJoin);
        painter->setPen(p);
    };
    QColor track(Qt::white);
    track.setAlphaF(0.22);
    pen(track, dial.lineWidth, Qt::FlatCap);
    painter->drawEllipse(ring);
    // Flat caps end each arc exactly at its fraction; round ones would reach into the gaps between
    // segments.
    pen(kit.accent(), dial.lineWidth, Qt::FlatCap);
    for (const JobDial::Arc& arc : dial.segments) {
        // Qt's angles run counter-clockwise from three o'clock, in 1/16 degrees.
        const int start = qRound((90 - arc.from * 360) * 16);
        // Negative because the dial runs clockwise. An arc from 0.25 to 0.5 starts at 0, which is
        // three o'clock, and spans -1440, a quarter turn down to six o'clock.
        const int span = qRound(-(arc.to - arc.from) * 360 * 16);
        painter->drawArc(ring, start, span);
    }
    switch (dial.caret) {
    case JobDial::Caret::bang: {
        pen(kit.peach(), dial.lineWidth, Qt::RoundCap);
        painter->drawLine(dial.caretPoints[0], dial.caretPoints[1]);
        // A line of almost no length with round caps shows as a round dot, as wide as the pen.
        painter->drawLine(dial.caretPoints[2], dial.caretPoints[2] + QPointF(0, 0.01));
        break;
    }
    case JobDial::Caret::tick: {
        // The tick is drawn at seven eighths of the ring's line width.
        pen(kit.mint(), dial.lineWidth * 0.875, Qt::RoundCap);
        QPainterPath tick(dial.caretPoints[0]);
        tick.lineTo(dial.caretPoints[1]);
        tick.lineTo(dial.caretPoints[2]);
        painter->drawPath(tick);
        break;
    }
    case JobDial::Caret::plain: {
        QColor caret(Qt::white);
        caret.setAlphaF(0.3);
        pen(caret, dial.lineWidth, Qt::RoundCap);
        // The plain caret takes its outline from MarkShape for the same rectangle; the dial's own
        // caretPoints are not used here.
        painter->drawPath(MarkShape{MarkShape::Part::caret}.path(rect));
        break;
    }
    }
}

} // namespace vimsel
