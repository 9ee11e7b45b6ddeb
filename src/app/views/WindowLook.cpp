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

QString WindowLook::title(SettingsNavigation::Tab tab)
{
    using Tab = SettingsNavigation::Tab;
    switch (tab) {
    case Tab::home:
        return QStringLiteral("Home");
    case Tab::library:
        return QStringLiteral("Library");
    case Tab::helpers:
        return QStringLiteral("Helpers");
    case Tab::account:
        return QStringLiteral("Account");
    case Tab::meetings:
        return QStringLiteral("Meetings");
    case Tab::general:
        return QStringLiteral("General");
    case Tab::assistant:
        return QStringLiteral("Assistant");
    case Tab::shortcuts:
        return QStringLiteral("Shortcuts");
    case Tab::skills:
        return QStringLiteral("Skills");
    case Tab::routines:
        return QStringLiteral("Routines");
    case Tab::connectors:
        return QStringLiteral("Connectors");
    case Tab::style:
        return QStringLiteral("Style");
    case Tab::modes:
        return QStringLiteral("Modes");
    case Tab::dictionary:
        return QStringLiteral("Dictionary");
    case Tab::snippets:
        return QStringLiteral("Snippets");
    case Tab::history:
        return QStringLiteral("History");
    case Tab::permissions:
        return QStringLiteral("Setup");
    }
    return QString();
}

QString WindowLook::pageTitle() const
{
    return m_navigation ? title(m_navigation->tab()) : QString();
}

QString WindowLook::heading() const
{
    if (!m_navigation)
        return QString();
    if (m_navigation->tab() == SettingsNavigation::Tab::home)
        return QStringLiteral("Settings");
    return pageTitle();
}

QString WindowLook::placeholder() const
{
    if (m_navigation && m_navigation->tab() == SettingsNavigation::Tab::home)
        return QStringLiteral("Settings aren't available yet.");
    return QStringLiteral("This page isn't available yet.");
}

} // namespace vimsel
