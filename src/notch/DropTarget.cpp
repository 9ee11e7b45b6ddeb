#include "notch/DropTarget.h"

namespace vimsel {

DropTarget::DropTarget(QObject* parent)
    : QObject(parent)
{
}

void DropTarget::setHovering(bool hovering)
{
    if (hovering == m_hovering)
        return;
    m_hovering = hovering;
    Q_EMIT hoveringChanged();
}

void DropTarget::enter()
{
    setHovering(true);
    if (onEnter)
        onEnter();
}

void DropTarget::leave()
{
    setHovering(false);
}

void DropTarget::setArmed(bool armed)
{
    if (armed == m_armed)
        return;
    m_armed = armed;
    Q_EMIT armedChanged();
}

bool DropTarget::drop(const QList<QUrl>& urls)
{
    setHovering(false);
    QList<QUrl> files;
    for (const QUrl& url : urls) {
        if (url.isLocalFile())
            files.append(url);
    }
    if (!files.isEmpty() && onFiles)
        onFiles(files);
    if (onEnd)
        onEnd();
    return !files.isEmpty();
}

} // namespace vimsel
