/*
 * Reads light or dark from the desktop at construction and again when the application's palette
 * changes, signalling only a real difference.
 */
#include "meetingsui/MeetingPalette.h"

#include <QEvent>
#include <QGuiApplication>

namespace vimsel {

MeetingPalette::MeetingPalette(QObject* parent) : QObject(parent), m_dark(Palette::desktopDark())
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

bool MeetingPalette::eventFilter(QObject* watched, QEvent* event)
{
    // A filter on the application sees other objects' events too, hence the first test.
    if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange)
        setDark(Palette::desktopDark());
    return QObject::eventFilter(watched, event);
}

} // namespace vimsel
