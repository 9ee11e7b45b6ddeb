#pragma once

#include <QColor>

#include <optional>

namespace vimsel::platform {

// What the desktop's system tray tells about the panel it sits in.
class TrayHost {
public:
    virtual ~TrayHost() = default;

    // True where the tray draws our icon from the icon theme by name and
    // recolours symbolic icons to suit the panel.
    virtual bool recoloursSymbolicIcons() = 0;
    // The panel's text colour, where the tray publishes it.
    virtual std::optional<QColor> textColour() = 0;
};

} // namespace vimsel::platform
