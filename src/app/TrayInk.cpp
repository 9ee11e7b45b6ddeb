#include "app/TrayInk.h"

#include "platform/TrayHost.h"

namespace vimsel {

TrayInk TrayInk::choose(platform::TrayHost& host, const QPalette& desktop)
{
    TrayInk ink;
    ink.symbolic = host.recoloursSymbolicIcons();
    ink.colour = host.textColour().value_or(desktop.color(QPalette::Active, QPalette::WindowText));
    return ink;
}

QString TrayInk::iconName(OrbMark::MenuBarState state)
{
    switch (state) {
    case OrbMark::MenuBarState::Ready:
        return QStringLiteral("vimsel-ready-symbolic");
    case OrbMark::MenuBarState::Dictating:
        return QStringLiteral("vimsel-dictating-symbolic");
    case OrbMark::MenuBarState::Writing:
        return QStringLiteral("vimsel-writing-symbolic");
    case OrbMark::MenuBarState::Recording:
        return QStringLiteral("vimsel-recording-symbolic");
    case OrbMark::MenuBarState::Permission:
        return QStringLiteral("vimsel-permission-symbolic");
    }
    return QStringLiteral("vimsel-ready-symbolic");
}

} // namespace vimsel
