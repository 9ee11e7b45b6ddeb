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
    const QPoint delta = event->pixelDelta();
    if (delta.isNull() || std::abs(delta.x()) <= std::abs(delta.y())) {
        event->ignore();
        return;
    }
    event->accept();
    if (event->phase() == Qt::ScrollBegin)
        endGesture();
    // Inverted deltas follow the content; ours follow the fingers.
    m_travelled += event->inverted() ? delta.x() : -delta.x();
    if (!m_fired && std::abs(m_travelled) > stepBeyond) {
        m_fired = true;
        Q_EMIT stepped(m_travelled < 0 ? 1 : -1);
    }
    if (event->phase() == Qt::ScrollEnd)
        endGesture();
    else if (event->phase() == Qt::NoScrollPhase)
        m_gestureEnd = m_clock->after(gestureGap, [this] { endGesture(); });
}

} // namespace vimsel
