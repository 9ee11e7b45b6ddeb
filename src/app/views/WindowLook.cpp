#include "app/views/WindowLook.h"

namespace vimsel {

WindowLook::WindowLook(SettingsNavigation* navigation, bool dark, QObject* parent)
    : QObject(parent)
    , m_navigation(navigation)
    , m_dark(dark)
{
    if (navigation)
        connect(navigation, &SettingsNavigation::tabChanged, this, &WindowLook::pageChanged);
}

QColor WindowLook::background() const
{
    return m_dark ? QColor(22, 22, 29) : QColor(251, 251, 248);
}

QString WindowLook::pageTitle() const
{
    if (!m_navigation)
        return QString();
    QString name = m_navigation->tabName();
    if (!name.isEmpty())
        name[0] = name[0].toUpper();
    return name;
}

} // namespace vimsel
