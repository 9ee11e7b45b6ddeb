#pragma once

#include "kit/mark/OrbMark.h"

#include <QColor>
#include <QPalette>
#include <QString>

namespace vimsel {

namespace platform {
class TrayHost;
}

// How the tray images are inked so that they show on the panel: a symbolic
// theme icon where the tray recolours it, else drawn in the panel's text
// colour (the one the tray publishes, else the desktop palette's).
struct TrayInk {
    bool symbolic = false;
    // What the images are drawn in (also the picture a recolouring tray
    // falls back to).
    QColor colour;

    static TrayInk choose(platform::TrayHost& host, const QPalette& desktop);
    // "vimsel-ready-symbolic", … the names the icons are installed under.
    static QString iconName(OrbMark::MenuBarState state);
};

} // namespace vimsel
