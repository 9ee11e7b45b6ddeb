#include "kit/SwipeCatcher.h"

#include <QWheelEvent>

#include <cmath>

namespace vimsel {

SwipeCatcher::SwipeCatcher(QQuickItem* parent)
    : QQuickItem(parent)
{
    setAcceptedMouseButtons(Qt::NoButton);
    setAcceptHoverEvents(false);
    setAcceptTouchEvents(false);
}

SwipeCatcher::~SwipeCatcher() = default;

void SwipeCatcher::endGesture()
{
    m_gestureEnd.reset();
    m_travelled = 0;
    m_fired = false;
}

void SwipeCatcher::wheelEvent(QWheelEvent* event)
{
    // A gesture's first and last events may carry no movement.
    const Qt::ScrollPhase phase = event->phase();
    if (phase == Qt::ScrollBegin || phase == Qt::ScrollEnd)
        endGesture();
    const QPoint delta = event->pixelDelta();
    if (delta.isNull() || std::abs(delta.x()) <= std::abs(delta.y())) {
        event->ignore();
        return;
    }
    event->accept();
    // Inverted deltas follow the content; ours follow the fingers.
    m_travelled += event->inverted() ? delta.x() : -delta.x();
    if (!m_fired && std::abs(m_travelled) > stepBeyond) {
        m_fired = true;
        Q_EMIT stepped(m_travelled < 0 ? 1 : -1);
    }
    if (phase == Qt::ScrollEnd)
        endGesture();
    else if (phase == Qt::NoScrollPhase)
        m_gestureEnd = m_clock->after(gestureGap, [this] { endGesture(); });
}

} // namespace vimsel
