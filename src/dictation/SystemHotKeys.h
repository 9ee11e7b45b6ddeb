#pragma once

#include "store/Shortcut.h"

#include <QVariantMap>

#include <optional>

namespace vimsel {

namespace platform {
class SystemShortcutList;
}

// Whether one entry of the system's shortcut list is on and uses this key
// code with exactly these modifiers (other flag bits of the entry ignored).
bool systemHotKeyMatches(const QVariantMap& entry, qint64 code, quint64 modifiers);

// The first "key" shortcut in list order that a system shortcut already
// uses, or none.
std::optional<Shortcut> firstSystemShortcutConflict(const QList<Shortcut>& shortcuts,
                                                    platform::SystemShortcutList& system);

} // namespace vimsel
