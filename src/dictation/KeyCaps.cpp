#include "dictation/KeyCaps.h"

#include "dictation/TriggerKeyRules.h"
#include "kit/KeyNames.h"
#include "store/Settings.h"
#include "store/Store.h"

namespace vimsel {

namespace {

QString withoutSide(QString name)
{
    if (name.startsWith(QLatin1String("Left ")))
        return name.mid(5);
    if (name.startsWith(QLatin1String("Right ")))
        return name.mid(6);
    return name;
}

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
        return modifierNames(trigger.modifiers) << (name == QLatin1String("Esc") ? QStringLiteral("esc") : name);
    }
    case Kind::modifier:
        return {withoutSide(modifierKeyName(trigger.code))};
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
    if (caps.isEmpty())
        return std::nullopt;
    return caps;
}

std::optional<QStringList> shortcutKeyCaps(ShortcutAction action)
{
    return shortcutKeyCaps(action, Store::shared().settings());
}

QStringList defaultTalkKeyCaps()
{
    return modifierNames(modifierFlag::control | modifierFlag::option);
}

QStringList talkKeyCaps(const Settings& settings)
{
    const Shortcut* talk = firstFor(ShortcutAction::talk, settings);
    QStringList caps;
    if (talk) {
        using Kind = ShortcutTrigger::Kind;
        const ShortcutTrigger& trigger = talk->trigger;
        const bool aModifierKey = trigger.kind == Kind::modifier || trigger.kind == Kind::doubleTap
            || trigger.kind == Kind::tripleTap;
        caps = aModifierKey ? QStringList{withoutSide(modifierKeyName(trigger.code))} : modifierNames(trigger.modifiers);
    }
    return caps.isEmpty() ? defaultTalkKeyCaps() : caps;
}

QStringList triggerKeyCaps(TriggerKey key)
{
    return {title(key)};
}

QStringList triggerCommandKeyCaps(TriggerKey key)
{
    QStringList caps = triggerKeyCaps(key);
    // The rule of the key really pressed here says which modifier makes a command.
    for (const QString& name : modifierNames(TriggerKeyRule::of(reachableTrigger(key)).commandModifier)) {
        if (!caps.contains(name))
            caps.append(name);
    }
    return caps;
}

QStringList commandKeyCaps(const Settings& settings)
{
    if (std::optional<QStringList> own = shortcutKeyCaps(ShortcutAction::command, settings))
        return *own;
    return triggerCommandKeyCaps(settings.triggerKey);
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

} // namespace vimsel
