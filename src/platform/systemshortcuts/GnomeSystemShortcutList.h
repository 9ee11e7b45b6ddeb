#pragma once

#include "platform/SystemShortcutList.h"

namespace vimsel::platform {

// GNOME's key bindings, read through GSettings on every call: the window
// manager's, the shell's, mutter's, the media keys' and the user's custom
// bindings, from whichever of those schemas are installed. Accelerators
// that are disabled or do not read are left out.
class GnomeSystemShortcutList final : public SystemShortcutList {
public:
    QList<QVariantMap> entries() override;
    QString place() const override;

    // One GTK accelerator ("<Super>l", "<Primary><Alt>t") as an entry; none
    // for "disabled", an empty text or anything that does not read.
    static std::optional<QVariantMap> acceleratorEntry(const QString& accelerator);
};

} // namespace vimsel::platform
