/*
 * Turns a stored shortcut trigger into the words and key caps a welcome page shows, and finds the
 * trigger that page needs.
 */
#include "onboarding/TriggerHint.h"

#include "dictation/KeyCaps.h"
#include "store/Settings.h"

namespace vimsel {

TriggerHint triggerHint(const ShortcutTrigger& trigger)
{
    QStringList caps = captionParts(trigger).keyCaps;
    switch (trigger.kind) {
    case ShortcutTrigger::Kind::mouse:
        // The held modifiers, then the button by its number as people count it.
        if (!caps.isEmpty()) {
            // Only the last cap is replaced, so the modifiers before it stay. Codes count from
            // zero: 2 is the middle button and 3 reads "Button 4".
            caps.last() = trigger.code == 2 ? QStringLiteral("Middle button")
                                            : QStringLiteral("Button %1").arg(trigger.code + 1);
        }
        break;
    case ShortcutTrigger::Kind::doubleTap:
        // Taps carry their count in the tail, so they return here and skip the "Press" wording
        // below.
        return {QStringLiteral("Tap"), caps, QStringLiteral("twice, quickly")};
    case ShortcutTrigger::Kind::tripleTap:
        return {QStringLiteral("Tap"), caps, QStringLiteral("three times, quickly")};
    case ShortcutTrigger::Kind::key:
    case ShortcutTrigger::Kind::modifier:
    case ShortcutTrigger::Kind::chord:
        break;
    }
    return {QStringLiteral("Press"), caps, {}};
}

std::optional<ShortcutTrigger> typePromptTrigger(const Settings& settings)
{
    for (const Shortcut& shortcut : settings.customShortcuts) {
        // When several shortcuts share this action, the first in the list wins.
        if (shortcut.action == ShortcutAction::typePrompt)
            return shortcut.trigger;
    }
    return std::nullopt;
}

} // namespace vimsel
