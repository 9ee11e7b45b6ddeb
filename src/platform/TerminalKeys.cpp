#include "platform/TerminalKeys.h"

#include <algorithm>

namespace vimsel::platform {

namespace {

const QString terminal = QStringLiteral("com.apple.Terminal");

} // namespace

const QList<TerminalKeys::Family>& TerminalKeys::families()
{
    static const QList<Family> table{
        // GTK (VTE), Qt and GPU terminals: the clipboard keys with Shift.
        {{terminal},
         {QStringLiteral("org.gnome.Terminal"), QStringLiteral("gnome-terminal"), QStringLiteral("gnome-terminal-server"),
          QStringLiteral("org.gnome.Console"), QStringLiteral("kgx"), QStringLiteral("xfce4-terminal"),
          QStringLiteral("org.xfce.terminal"), QStringLiteral("mate-terminal"), QStringLiteral("lxterminal"),
          QStringLiteral("terminator"), QStringLiteral("tilix"), QStringLiteral("com.gexperts.tilix"),
          QStringLiteral("guake"), QStringLiteral("tilda"), QStringLiteral("sakura"), QStringLiteral("terminology"),
          QStringLiteral("qterminal"), QStringLiteral("org.kde.konsole"), QStringLiteral("konsole"),
          QStringLiteral("org.kde.yakuake"), QStringLiteral("yakuake"), QStringLiteral("alacritty"),
          QStringLiteral("kitty"), QStringLiteral("foot"), QStringLiteral("footclient"), QStringLiteral("wezterm"),
          QStringLiteral("org.wezfurlong.wezterm"), QStringLiteral("st-256color"), QStringLiteral("cool-retro-term")},
         ctrlShiftV,
         ctrlShiftC},
        // xterm and rxvt: no keys paste the clipboard and a selection is
        // copied by selecting it; text is typed.
        {{terminal},
         {QStringLiteral("xterm"), QStringLiteral("uxterm"), QStringLiteral("debian-xterm"),
          QStringLiteral("debian-uxterm"), QStringLiteral("urxvt"), QStringLiteral("rxvt"),
          QStringLiteral("rxvt-unicode"), QStringLiteral("urxvt-tabbed")},
         std::nullopt,
         std::nullopt},
        {{QStringLiteral("dev.warp.Warp"), QStringLiteral("dev.warp.Warp-Stable")},
         {QStringLiteral("dev.warp.warp"), QStringLiteral("warp-terminal")},
         ctrlShiftV,
         ctrlShiftC},
        {{QStringLiteral("com.mitchellh.ghostty")},
         {QStringLiteral("com.mitchellh.ghostty"), QStringLiteral("ghostty")},
         ctrlShiftV,
         ctrlShiftC},
    };
    return table;
}

std::optional<TerminalKeys::Family> TerminalKeys::of(const QString& appID)
{
    if (appID.isEmpty())
        return std::nullopt;
    for (const Family& family : families()) {
        const auto named = [&](const QString& id) { return appID.compare(id, Qt::CaseInsensitive) == 0; };
        const auto rulesName = [&](const QString& bundleID) { return appID.startsWith(bundleID); };
        if (std::any_of(family.ids.begin(), family.ids.end(), named)
            || std::any_of(family.bundleIDs.begin(), family.bundleIDs.end(), rulesName))
            return family;
    }
    return std::nullopt;
}

QStringList TerminalKeys::linuxIDs(const QString& bundleID)
{
    QStringList ids;
    for (const Family& family : families()) {
        if (family.bundleIDs.contains(bundleID))
            ids += family.ids;
    }
    return ids;
}

std::optional<TerminalKeys::Chord> TerminalKeys::paste(const QString& appID)
{
    const std::optional<Family> family = of(appID);
    return family ? family->paste : ctrlV;
}

std::optional<TerminalKeys::Chord> TerminalKeys::copy(const QString& appID)
{
    const std::optional<Family> family = of(appID);
    return family ? family->copy : ctrlC;
}

} // namespace vimsel::platform
