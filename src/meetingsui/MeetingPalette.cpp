#include "meetingsui/MeetingPalette.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPalette>

namespace vimsel {

MeetingPalette::MeetingPalette(QObject* parent) : QObject(parent), m_dark(applicationIsDark())
{
    if (qApp)
        qApp->installEventFilter(this);
}

void MeetingPalette::setDark(bool dark)
{
    if (dark == m_dark)
        return;
    m_dark = dark;
    Q_EMIT changed();
}

bool MeetingPalette::applicationIsDark()
{
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
}

bool MeetingPalette::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange)
        setDark(applicationIsDark());
    return QObject::eventFilter(watched, event);
}

} // namespace vimsel
