#pragma once

#include <QString>
#include <QVariantMap>

#include <optional>

namespace vimsel::platform {

// Stored modifier bits, as the shortcut entries carry them.
namespace shortcutFlag {
constexpr quint64 shift = 0x20000;
constexpr quint64 control = 0x40000;
constexpr quint64 option = 0x80000;
constexpr quint64 command = 0x100000;
} // namespace shortcutFlag

// One taken shortcut in the list's entry shape ("enabled" 1, "value" with
// "parameters" [character, stored key code, modifier bits]) for the key an
// XKB keysym name names ("l", "F4", "Print"; any case); none for a name XKB
// does not know or a key the stored-code table lacks.
std::optional<QVariantMap> shortcutEntry(const QString& keysymName, quint64 modifiers);

} // namespace vimsel::platform
