/*
 * Stores the visibility, notch and drawn size, and ignores equal values so that bindings and the
 * queued refresh run only on a real change.
 */
#include "island/IslandLayout.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace vimsel {

IslandLayout::IslandLayout(std::function<void()> refreshClearPill, QObject* parent)
    : QObject(parent)
    , m_refreshClearPill(std::move(refreshClearPill))
{
}

void IslandLayout::setVisible(bool visible)
{
    if (m_visible == visible)
        return;
    m_visible = visible;
    refreshClearPillSoon();
    Q_EMIT visibleChanged();
}

void IslandLayout::setNotch(double width, double height)
{
    if (m_notchWidth == width && m_notchHeight == height)
        return;
    m_notchWidth = width;
    m_notchHeight = height;
    Q_EMIT notchChanged();
}

void IslandLayout::setIslandSize(const QSizeF& size)
{
    if (m_islandSize == size)
        return;
    // True for shrinking as well as growing; it must be computed before m_islandSize is
    // overwritten.
    const bool taller = size.height() != m_islandSize.height();
    m_islandSize = size;
    if (taller)
        refreshClearPillSoon();
    Q_EMIT islandSizeChanged();
}

void IslandLayout::refreshClearPillSoon() const
{
    if (!m_refreshClearPill || !QCoreApplication::instance())
        return;
    // The callback is copied into the event, so it can run after this layout is gone; what it
    // captures must live that long.
    QMetaObject::invokeMethod(QCoreApplication::instance(), m_refreshClearPill, Qt::QueuedConnection);
}

} // namespace vimsel
