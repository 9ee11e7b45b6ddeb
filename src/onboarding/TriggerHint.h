#pragma once

#include "store/Shortcut.h"

#include <QStringList>

#include <optional>

namespace vimsel {

struct Settings;

// How a welcome page tells the user to work a shortcut: a verb, the key
// caps in the order shown, and an optional tail ("Tap" "Right Alt"
// "twice, quickly").
struct TriggerHint {
    QString verb;
    QStringList caps;
    QString tail;

    bool operator==(const TriggerHint&) const = default;
};

TriggerHint triggerHint(const ShortcutTrigger& trigger);

// The trigger of the first shortcut that opens the typed-question panel.
std::optional<ShortcutTrigger> typePromptTrigger(const Settings& settings);

} // namespace vimsel
