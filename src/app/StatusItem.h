#pragma once

#include "app/StatusMenuModel.h"
#include "kit/mark/OrbMark.h"

#include <functional>

namespace vimsel {

// The shell's item in the system tray and its menu, which is built anew
// each time it opens.
class StatusItem {
public:
    virtual ~StatusItem() = default;

    // Shows the image of a state, with its accessibility description.
    virtual void setState(OrbMark::MenuBarState state) = 0;
    // False when the desktop has no tray to show the item in.
    virtual bool available() const = 0;

    std::function<QList<MenuRow>()> buildMenu;
    // A menu item was picked.
    std::function<void(const MenuRow&)> onPick;
};

} // namespace vimsel
