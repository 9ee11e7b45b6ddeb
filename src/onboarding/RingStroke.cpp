/*
 * Maps a running time to a drawn fraction of one fixed path and paints that much of it, with an
 * orb at the tip. A new time or colour emits changed(), which refreshes the properties; the
 * handler set up in the constructor then decides whether a repaint is worth it. The static
 * functions depend only on their arguments, so the stroke and the orb agree for the same time.
 */
#include "onboarding/RingStroke.h"

#include "kit/StrokeEnd.h"
#include "kit/mark/RendersStill.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace vimsel {

namespace {

double phase(double seconds)
{
    // fmod keeps the sign of its input, so a negative time needs one loop added: -1 s becomes
    // phase 3.
    const double p = std::fmod(seconds, RingStroke::loopSeconds);
    return p < 0 ? p + RingStroke::loopSeconds : p;
}

// The ring is drawn at half size, then doubled and moved onto the stage.
QPointF onStage(double x, double y)
{
    return {2 * x + 40, 2 * y + 4};
}

double trimmed(double seconds, bool still)
{
    // The fraction never reaches zero, so the pen and the orb always have a tip to work with.
    return std::max(RingStroke::drawnAt(seconds, still), 0.001);
}

} // namespace

RingStroke::RingStroke(QQuickItem* parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    // Drawn again only when the drawn part or the colour changed: the ring
    // stands whole, or not at all, for half of each loop.
    connect(this, &RingStroke::changed, this, [this] {
        const double drawn = trimmed(m_seconds, still());
        // m_drawn starts at -1, which no fraction equals, so the first change always gets through.
        if (drawn == m_drawn && m_color == m_drawnColor)
            return;
        m_drawn = drawn;
        m_drawnColor = m_color;
        update();
    });
}

const QPainterPath& RingStroke::ring()
{
    // Built once on first use and shared by all instances. The first point, (20, 50), lands at
    // (80, 104) on the stage.
    static const QPainterPath path = [] {
        QPainterPath made(onStage(20, 50));
        made.cubicTo(onStage(15, 20), onStage(80, 10), onStage(95, 40));
        made.cubicTo(onStage(108, 70), onStage(40, 88), onStage(22, 66));
        made.cubicTo(onStage(12, 54), onStage(18, 40), onStage(30, 36));
        return made;
    }();
    return path;
}

double RingStroke::drawnAt(double seconds, bool still)
{
    if (still)
        return 1;
    // At phase 1.6 this gives (1.6 - 0.6) * 0.5 = 0.5, half the ring; from 2.6 the clamp holds it
    // at 1 until the loop restarts.
    return std::clamp((phase(seconds) - 0.6) * 0.5, 0.0, 1.0);
}

QPointF RingStroke::orbAt(double seconds, bool still)
{
    if (still)
        return {81, 104};
    return ring().pointAtPercent(trimmed(seconds, still));
}

double RingStroke::orbOpacityAt(double seconds, bool still)
{
    // The orb appears as drawing starts and stays 0.6 s after the ring closes at 2.6.
    const double p = phase(seconds);
    return still || (p > 0.6 && p < 3.2) ? 1 : 0;
}

void RingStroke::setSeconds(double seconds)
{
    if (seconds == m_seconds)
        return;
    m_seconds = seconds;
    Q_EMIT changed();
}

bool RingStroke::still() const
{
    return rendersStill();
}

void RingStroke::paint(QPainter* painter)
{
    painter->setRenderHint(QPainter::Antialiasing);
    QPen pen(m_color, lineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    applyStrokeEnd(pen, trimmed(m_seconds, still()), ring().length());
    painter->setPen(pen);
    painter->drawPath(ring());
}

} // namespace vimsel
