#include "kit/mark/MarkItem.h"

#include "kit/mark/RendersStill.h"
#include "kit/mark/MarkPainter.h"
#include "kit/mark/ReduceMotion.h"

#include <QPainter>

#include <cmath>

namespace vimsel {

MarkItem::MarkItem(QQuickItem* parent)
    : QQuickPaintedItem(parent)
    , m_animator(reduceMotion())
{
    m_clock.start();
    m_frame.setSingleShot(true);
    connect(&m_frame, &QTimer::timeout, this, &MarkItem::frame);
    setAntialiasing(true);
}

double MarkItem::now() const
{
    return double(m_clock.nsecsElapsed()) / 1e9;
}

void MarkItem::setKind(Kind kind)
{
    MarkState next = m_state;
    next.kind = MarkState::Kind(int(kind));
    setMarkState(next);
}

void MarkItem::setDone(int done)
{
    MarkState next = m_state;
    next.done = done;
    setMarkState(next);
}

void MarkItem::setSteps(int steps)
{
    MarkState next = m_state;
    next.steps = steps;
    setMarkState(next);
}

void MarkItem::setMarkState(const MarkState& state)
{
    // The same state again changes nothing and keeps the motion running.
    if (m_applied && state == m_state) {
        m_state = state;
        return;
    }
    m_state = state;
    applyState();
    Q_EMIT stateChanged();
}

void MarkItem::applyState()
{
    m_animator.apply(m_state, now(), m_applied);
    m_applied = true;
    frame();
}

void MarkItem::setColor(const QColor& color)
{
    if (color == m_color)
        return;
    m_color = color;
    Q_EMIT colorChanged();
    frame();
}

void MarkItem::setAccentRing(const QColor& color)
{
    if (color == m_accent)
        return;
    m_accent = color;
    Q_EMIT colorChanged();
    frame();
}

void MarkItem::setStill(bool still)
{
    if (still == m_still)
        return;
    m_still = still;
    updateStillness();
    Q_EMIT stillChanged();
}

void MarkItem::updateStillness()
{
    // False follows the desktop's Reduce Motion setting.
    const bool wanted = m_still || reduceMotion();
    if (wanted != m_animator.still()) {
        m_animator.setStill(wanted, now());
        frame();
    }
}

void MarkItem::setCrop(const QRectF& crop)
{
    if (crop == m_crop)
        return;
    m_crop = crop;
    m_laidOutSize = QSizeF();
    relayout();
    Q_EMIT cropChanged();
}

void MarkItem::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    relayout();
}

void MarkItem::itemChange(ItemChange change, const ItemChangeData& value)
{
    QQuickPaintedItem::itemChange(change, value);
    if (change == ItemVisibleHasChanged || change == ItemSceneChange)
        frame();
}

void MarkItem::relayout()
{
    const QSizeF size(width(), height());
    if (size == m_laidOutSize)
        return;
    m_laidOutSize = size;
    m_layout = MarkLayout::fit(QRectF(QPointF(0, 0), size), m_crop);
    // Every new layout shows the state again without animation.
    m_animator.setBoost(m_layout.boost, now());
    frame();
}

void MarkItem::frame()
{
    updateStillness();
    {
        QMutexLocker lock(&m_drawLock);
        m_pose = m_animator.poseAt(now());
        m_drawLayout = m_layout;
    }
    update();
    scheduleFrame();
}

void MarkItem::paint(QPainter* painter)
{
    QMutexLocker lock(&m_drawLock);
    const std::optional<QColor> accent =
        m_accent.isValid() ? std::optional<QColor>(m_accent) : std::nullopt;
    if (rendersStill()) {
        MarkPainter::drawStill(*painter, m_state, m_color, accent, m_crop, QSizeF(width(), height()));
        return;
    }
    MarkPainter::paint(*painter, m_drawLayout, m_pose, m_color, accent);
}

void MarkItem::scheduleFrame()
{
    if (!isVisible() || !window() || rendersStill()) {
        m_frame.stop();
        return;
    }
    const double wait = m_animator.nextChange(now());
    if (std::isinf(wait)) {
        m_frame.stop();
        return;
    }
    m_frame.start(std::max(16, int(std::ceil(wait * 1000))));
}

} // namespace vimsel
