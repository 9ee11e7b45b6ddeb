/*
 * Shows the mark in a Qt Quick scene and keeps it moving. A change of state, size or look updates
 * the animator where needed and ends in frame(), which takes the current pose, redraws and sets a
 * single-shot timer for the next change; tick() then repeats this while there is motion. With a
 * valid backdrop the mark is also drawn on a surface of its own over the item, and ticks redraw
 * only that. The pose and layout meant for paint() are written under a lock, as painting may
 * happen on the scene graph's render thread.
 */
#include "kit/mark/MarkItem.h"

#include "kit/mark/RendersStill.h"
#include "kit/mark/MarkPainter.h"
#include "kit/mark/ReduceMotion.h"

#include <QPainter>
#include <QQuickWindow>

#include <cmath>

namespace vimsel {

MarkItem::MarkItem(QQuickItem* parent)
    : QQuickPaintedItem(parent)
    , m_animator(reduceMotion())
{
    m_clock.start();
    m_frame.setSingleShot(true);
    // A coarse timer may fire before the pose changes, and draw a frame for nothing.
    m_frame.setTimerType(Qt::PreciseTimer);
    connect(&m_frame, &QTimer::timeout, this, &MarkItem::tick);
    setAntialiasing(true);
}

MarkItem::~MarkItem()
{
    // The surface's parent is the window, so it would otherwise stay there after the item is gone.
    delete m_surface;
}

double MarkItem::now() const
{
    return double(m_clock.nsecsElapsed()) / 1e9;
}

void MarkItem::setKind(Kind kind)
{
    MarkState next = m_state;
    // Converts by number, so both enumerations must keep the same values.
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
    // The first state appears without a transition, since nothing was showing before it.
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
    // frame() calls this method again; by then the animator agrees, so the nested call ends here.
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
    // Forgets the size, since relayout() would otherwise return early: the crop changes the layout
    // but not the item's size.
    m_laidOutSize = QSizeF();
    relayout();
    Q_EMIT cropChanged();
}

void MarkItem::setBackdrop(const QColor& backdrop)
{
    if (backdrop == m_backdrop)
        return;
    m_backdrop = backdrop;
    syncSurface();
    Q_EMIT backdropChanged();
}

void MarkItem::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    relayout();
}

void MarkItem::itemChange(ItemChange change, const ItemChangeData& value)
{
    QQuickPaintedItem::itemChange(change, value);
    if (change == ItemSceneChange) {
        // Drops the old window's signals first, so a window the item has left no longer drives it.
        QObject::disconnect(m_placing);
        QObject::disconnect(m_shown);
        if (value.window) {
            // Each frame of the window may have moved the item.
            m_placing = connect(value.window, &QQuickWindow::afterAnimating, this, &MarkItem::syncSurface);
            m_shown = connect(value.window, &QWindow::visibleChanged, this, &MarkItem::frame);
        }
    }
    // Reaches scheduleFrame(), which stops the timer for a hidden item and starts it again for one
    // that shows.
    if (change == ItemVisibleHasChanged || change == ItemSceneChange)
        frame();
}

void MarkItem::syncSurface()
{
    QQuickWindow* shown = window();
    // Made once the window shows (its first frame): a child made earlier
    // would make the window's own native window before it is shown.
    const bool wanted = m_backdrop.isValid() && shown && shown->isVisible() && isVisible() && width() > 0
                        && height() > 0;
    // Also replaces the surface when the item has moved to another window. The tests below rely on
    // m_surface reading null after this.
    if (m_surface && (!wanted || m_surface->parent() != shown))
        delete m_surface;
    if (!wanted)
        return;
    // The surface is placed in the window's coordinates, not the item's, and on whole pixels.
    const QRectF scene = mapRectToScene(boundingRect());
    const QRect place(qRound(scene.x()), qRound(scene.y()), qRound(scene.width()), qRound(scene.height()));
    if (!m_surface)
        m_surface = new MarkSurface(*shown);
    if (m_surface->geometry() != place)
        m_surface->setGeometry(place);
    const std::optional<QColor> accent = m_accent.isValid() ? std::optional<QColor>(m_accent) : std::nullopt;
    m_surface->draw({MarkLayout::fit(QRectF(QPointF(0, 0), place.size()), m_crop), m_pose, m_color, accent,
                     m_backdrop});
    if (!m_surface->isVisible())
        m_surface->show();
}

void MarkItem::relayout()
{
    const QSizeF size(width(), height());
    // A move without a new size must stop here, because setBoost() would restart the motion.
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
        // Handed over together with the pose, so paint() does not combine a new pose with an old
        // layout.
        m_drawLayout = m_layout;
    }
    update();
    syncSurface();
    scheduleFrame();
}

void MarkItem::tick()
{
    updateStillness();
    const MarkPose pose = m_animator.poseAt(now());
    bool moved = false;
    {
        QMutexLocker lock(&m_drawLock);
        // A tick can find the pose unchanged; then nothing is redrawn, but the timer is still set
        // again below.
        moved = pose != m_pose;
        m_pose = pose;
    }
    // In a layer of its own, the scene is left as it is.
    if (moved && m_surface)
        syncSurface();
    else if (moved)
        update();
    scheduleFrame();
}

void MarkItem::paint(QPainter* painter)
{
    QMutexLocker lock(&m_drawLock);
    const std::optional<QColor> accent =
        m_accent.isValid() ? std::optional<QColor>(m_accent) : std::nullopt;
    // This path draws from the state itself and uses neither the animator's pose nor the stored
    // layout.
    if (rendersStill()) {
        MarkPainter::drawStill(*painter, m_state, m_color, accent, m_crop, QSizeF(width(), height()));
        return;
    }
    MarkPainter::paint(*painter, m_drawLayout, m_pose, m_color, accent);
}

void MarkItem::scheduleFrame()
{
    // A hidden window's mark (a closed window kept for later) rests.
    if (!isVisible() || !window() || !window()->isVisible() || rendersStill()) {
        m_frame.stop();
        return;
    }
    const double wait = m_animator.nextChange(now());
    // At rest for good: the timer stays off until some change calls frame() again.
    if (std::isinf(wait)) {
        m_frame.stop();
        return;
    }
    // Continuous motion reports 0 and gets 16 ms, about 60 frames a second. A wait of 0.3301 s
    // becomes 331 ms: rounding up keeps the tick from coming before the change.
    m_frame.start(std::max(16, int(std::ceil(wait * 1000))));
}

} // namespace vimsel
