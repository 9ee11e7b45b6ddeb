#pragma once

#include "store/Shortcut.h"

#include <QSet>
#include <QVariantMap>

#include <optional>

namespace vimsel {

namespace platform {
class SystemShortcutList;
}

// A key code and the modifier bits held with it.
using SystemHotKey = std::pair<qint64, quint64>;

// The key and modifiers of one entry of the system's shortcut list when it
// is on and reads (other flag bits of the entry dropped); none otherwise.
std::optional<SystemHotKey> systemHotKey(const QVariantMap& entry);
// Whether one entry is on and uses this key code with exactly these
// modifiers.
bool systemHotKeyMatches(const QVariantMap& entry, qint64 code, quint64 modifiers);
// Every key the system's shortcuts use now, read once.
QSet<SystemHotKey> takenSystemHotKeys(platform::SystemShortcutList& system);
// Every key these entries of the system's shortcuts use.
QSet<SystemHotKey> takenSystemHotKeys(const QList<QVariantMap>& entries);

// The first "key" shortcut in list order that a system shortcut already
// uses, or none.
std::optional<Shortcut> firstSystemShortcutConflict(const QList<Shortcut>& shortcuts,
                                                    platform::SystemShortcutList& system);
std::optional<Shortcut> firstSystemShortcutConflict(const QList<Shortcut>& shortcuts, const QSet<SystemHotKey>& taken);

} // namespace vimsel
