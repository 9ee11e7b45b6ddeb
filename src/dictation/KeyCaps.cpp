/*
 * Translates shortcuts and dictation triggers into the labels drawn as key caps. Shortcut
 * functions look up the first entry for an action in the settings and convert its trigger, in a
 * compact form or in a caption form that keeps sides and tap words. Dictation functions first map
 * the chosen trigger to the one reachable here, so that the labels agree with the key being
 * watched. Where a trigger has no caps, callers get an empty result or a fixed fallback.
 */
#include "dictation/KeyCaps.h"

#include "dictation/TriggerKeyRules.h"
#include "kit/KeyNames.h"
#include "store/Settings.h"
#include "store/Store.h"

namespace vimsel {

namespace {

// List order decides between several shortcuts for one action. The pointer leads into `settings`
// and must not outlive it.
const Shortcut* firstFor(ShortcutAction action, const Settings& settings)
{
    for (const Shortcut& shortcut : settings.customShortcuts) {
        if (shortcut.action == action)
            return &shortcut;
    }
    return nullptr;
}

} // namespace

QStringList keyCaps(const ShortcutTrigger& trigger)
{
    using Kind = ShortcutTrigger::Kind;
    switch (trigger.kind) {
    case Kind::key: {
        const QString name = keyName(trigger.code);
        return modifierNames(trigger.modifiers)
               << (name == QLatin1String("Esc") ? QStringLiteral("esc") : name);
    }
    case Kind::modifier:
        return {modifierKeyBaseName(trigger.code)};
    case Kind::chord:
        return modifierNames(trigger.modifiers);
    case Kind::mouse:
    case Kind::doubleTap:
    case Kind::tripleTap:
        return {};
    }
    return {};
}

std::optional<QStringList> shortcutKeyCaps(ShortcutAction action, const Settings& settings)
{
    const Shortcut* shortcut = firstFor(action, settings);
    if (!shortcut)
        return std::nullopt;
    QStringList caps = keyCaps(shortcut->trigger);
    // A mouse or tap trigger exists but has nothing to draw, so it is reported like a missing
    // shortcut.
    if (caps.isEmpty())
        return std::nullopt;
    return caps;
}

std::optional<QStringList> shortcutKeyCaps(ShortcutAction action)
{
    return shortcutKeyCaps(action, Store::shared().settings());
}

QStringList talkKeyCaps(const Settings& settings)
{
    using Kind = ShortcutTrigger::Kind;
    const Shortcut* talk = firstFor(ShortcutAction::talk, settings);
    QStringList caps;
    if (talk) {
        const ShortcutTrigger& trigger = talk->trigger;
        const bool modifierKey = trigger.kind == Kind::modifier || trigger.kind == Kind::doubleTap ||
                                 trigger.kind == Kind::tripleTap;
        // Tap triggers carry their modifier in the key code, not in the modifiers, so they are
        // named like a modifier key. For keys, chords and mouse buttons only the modifiers count.
        caps = modifierKey ? QStringList{modifierKeyBaseName(trigger.code)} : modifierNames(trigger.modifiers);
    }
    // Reached without a Talk shortcut, and also when its trigger has no modifiers, such as a plain
    // function key.
    if (caps.isEmpty())
        return {modifierName(modifierFlag::control), modifierName(modifierFlag::option)};
    return caps;
}

CaptionParts captionParts(const ShortcutTrigger& trigger)
{
    using Kind = ShortcutTrigger::Kind;
    switch (trigger.kind) {
    case Kind::key:
        return {std::nullopt, modifierNames(trigger.modifiers) << keyName(trigger.code)};
    case Kind::modifier:
        return {std::nullopt, {modifierKeyName(trigger.code)}};
    case Kind::mouse:
        return {std::nullopt, modifierNames(trigger.modifiers) << mouseButtonText(trigger.code)};
    case Kind::doubleTap:
        return {QStringLiteral("Double-tap"), {modifierKeyName(trigger.code)}};
    case Kind::tripleTap:
        return {QStringLiteral("Triple-tap"), {modifierKeyName(trigger.code)}};
    case Kind::chord:
        return {std::nullopt, modifierNames(trigger.modifiers)};
    }
    return {};
}

QStringList dictationKeyCaps(TriggerKey key)
{
    // The switch runs on the reachable trigger, not on the one given, so a substituted key gets
    // the label of its substitute.
    switch (reachableTrigger(key)) {
    case TriggerKey::fn:
        return {modifierKeyName(modifierKey::function)};
    case TriggerKey::fnControl:
        return {modifierName(modifierFlag::control)};
    case TriggerKey::rightOption:
        return {modifierKeyName(modifierKey::rightOption)};
    case TriggerKey::rightCommand:
        return {modifierKeyName(modifierKey::rightCommand)};
    case TriggerKey::rightControl:
        return {modifierKeyName(modifierKey::rightControl)};
    }
    return {};
}

QStringList commandModeKeyCaps(TriggerKey key)
{
    // The rule of the key the monitor watches: with fn standing in as Right
    // Ctrl, Command Mode is that key with Alt.
    return dictationKeyCaps(key) << modifierName(TriggerKeyRule::of(reachableTrigger(key)).commandModifier);
}

QList<KeyLinePart> dictationKeyLineParts(const Settings& settings, const std::optional<QString>& lead)
{
    QList<KeyLinePart> parts;
    if (lead)
        parts << KeyLinePart::word(*lead);
    // The list is already reduced to reachable keys, so two settings that end on the same key do
    // not show it twice.
    const QList<TriggerKey> keys = reachableTriggers(settings.triggerKeys());
    for (qsizetype i = 0; i < keys.size(); ++i) {
        // The joining word goes before every key but the first: with a lead and two keys the line
        // reads lead, key, "or", key.
        if (i > 0)
            parts << KeyLinePart::word(QStringLiteral("or"));
        for (const QString& cap : dictationKeyCaps(keys.at(i)))
            parts << KeyLinePart::key(cap);
    }
    return parts;
}

} // namespace vimsel
