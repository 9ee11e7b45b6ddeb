#include "kit/overlay/Compositing.h"

#include "kit/overlay/OverlayPresenter.h"

#include <QQuickItem>
#include <QQuickWindow>

namespace vimsel {

CompositingAttached::CompositingAttached(QObject* object)
    : QObject(object)
{
    if (auto* item = qobject_cast<QQuickItem*>(object)) {
        connect(item, &QQuickItem::windowChanged, this, &CompositingAttached::follow);
        follow(item->window());
    }
}

void CompositingAttached::follow(QQuickWindow* window)
{
    disconnect(m_following);
    m_presenter = OverlayPresenter::of(window);
    if (m_presenter)
        m_following = connect(m_presenter, &OverlayPresenter::compositingChanged, this, &CompositingAttached::update);
    update();
}

void CompositingAttached::update()
{
    const bool active = !m_presenter || m_presenter->compositing();
    if (active == m_active)
        return;
    m_active = active;
    Q_EMIT activeChanged();
}

CompositingAttached* Compositing::qmlAttachedProperties(QObject* object)
{
    return new CompositingAttached(object);
}

CompositingAttached* Compositing::of(QQuickItem* item)
{
    if (auto* attached = item->findChild<CompositingAttached*>(QString(), Qt::FindDirectChildrenOnly))
        return attached;
    return new CompositingAttached(item);
}

} // namespace vimsel
