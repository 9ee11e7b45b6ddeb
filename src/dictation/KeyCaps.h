#pragma once

#include "store/DictationEnums.h"
#include "store/Shortcut.h"

#include <QStringList>

#include <optional>

namespace vimsel {

struct Settings;

// The one source of the key caps users read: Linux key names ("Ctrl",
// "Alt", "Shift", "Super"; a trigger by the key that works it, such as
// "Right Ctrl" for the stored fn trigger). In text they are joined as a
// Linux desktop writes them, "Ctrl+Alt" (see keysText).

// A caption of a trigger: an optional leading word ("Double-tap", no
// trailing space) shown before the key caps.
struct CaptionParts {
    std::optional<QString> word;
    QStringList keyCaps;

    bool operator==(const CaptionParts&) const = default;
};

// One label per key cap, for compact drawings: modifier names then the
// key name ("esc" for Esc); a modifier key without its side; nothing for
// mouse buttons and taps.
QStringList keyCaps(const ShortcutTrigger& trigger);

// The key caps of the first shortcut for `action` in `settings`; none when
// there is no such shortcut or it has no key caps.
std::optional<QStringList> shortcutKeyCaps(ShortcutAction action, const Settings& settings);
// The same over the shared store's settings.
std::optional<QStringList> shortcutKeyCaps(ShortcutAction action);

// The modifiers of the first Talk shortcut (its key, when it is a modifier
// key alone or tapped), never empty ("Ctrl", "Alt" when it has none).
QStringList talkKeyCaps(const Settings& settings);
QStringList defaultTalkKeyCaps();

// The key caps of a dictation trigger: the one key that works it.
QStringList triggerKeyCaps(TriggerKey key);
// A trigger's caps with the modifier that makes its hold a command.
QStringList triggerCommandKeyCaps(TriggerKey key);
// The caps of command mode: its own shortcut's, else the trigger's with
// its command modifier.
QStringList commandKeyCaps(const Settings& settings);

// A trigger for caption lines that mix words and key caps; names keep
// their side and "Esc" its case.
CaptionParts captionParts(const ShortcutTrigger& trigger);

} // namespace vimsel
