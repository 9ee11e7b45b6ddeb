#pragma once

#include "kit/KeyLinePart.h"
#include "store/DictationEnums.h"
#include "store/Shortcut.h"

#include <QStringList>

#include <optional>

namespace vimsel {

struct Settings;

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

// The modifier names of the first Talk shortcut (its key's, without the
// side, for a modifier key), never empty ("Ctrl", "Alt" without one).
QStringList talkKeyCaps(const Settings& settings);

// The key caps of the key the monitor really watches for a dictation
// trigger: "Right Ctrl", "Right Alt", "Right Super"; the fn triggers read as
// the key that stands in for fn here ("Right Ctrl"). Every cap that names a
// dictation trigger comes from here.
QStringList dictationKeyCaps(TriggerKey key);
// Those caps followed by the modifier held with them for Command Mode:
// "Alt" after Right Ctrl, "Super" after fn + Ctrl, else "Ctrl".
QStringList commandModeKeyCaps(TriggerKey key);
// The dictation keys as a key line: the leading word when given, then each
// key the monitor watches (the alternate only when it is another key),
// "or" between them.
QList<KeyLinePart> dictationKeyLineParts(const Settings& settings, const std::optional<QString>& lead = std::nullopt);

// A trigger for caption lines that mix words and key caps; names keep
// their side and "Esc" its case.
CaptionParts captionParts(const ShortcutTrigger& trigger);

} // namespace vimsel
