#pragma once

#include "platform/ModifierBits.h"

#include <QString>
#include <QVariantMap>

#include <optional>

namespace vimsel::platform {

// One taken shortcut in the list's entry shape ("enabled" 1, "value" with
// "parameters" [character, stored key code, modifier bits]) for the key an
// XKB keysym name names ("l", "F4", "Print"; any case); none for a name XKB
// does not know or a key the stored-code table lacks.
std::optional<QVariantMap> shortcutEntry(const QString& keysymName, quint64 modifiers);

} // namespace vimsel::platform
