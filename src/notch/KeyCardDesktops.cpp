/*
 * Hands each key-taking card to the overlay shaping whenever the card gets a show event.
 */
#include "notch/KeyCardDesktops.h"

#include "kit/surface/NotchCardPanel.h"
#include "platform/OverlayShaping.h"

#include <QEvent>

namespace vimsel {

KeyCardDesktops::KeyCardDesktops(platform::OverlayShaping& shaping, QObject* parent)
    : QObject(parent), m_shaping(shaping)
{
}

bool KeyCardDesktops::eventFilter(QObject* watched, QEvent* event)
{
    // A window's show event comes before it is mapped.
    if (event->type() == QEvent::Show)
        if (auto* card = qobject_cast<NotchCardPanel*>(watched); card && card->takesKeys())
            m_shaping.keepOnAllDesktops(card->winId());
    // The base filter returns false, so the show event still reaches the card.
    return QObject::eventFilter(watched, event);
}

} // namespace vimsel
