#include "dictation/KeyCaps.h"

#include "kit/KeyNames.h"
#include "store/Settings.h"
#include "store/Store.h"

namespace vimsel {

namespace {

QStringList symbolCaps(quint64 modifiers)
{
    QStringList caps;
    for (const QChar symbol : modifierSymbols(modifiers))
        caps.append(QString(symbol));
    return caps;
}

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
        return symbolCaps(trigger.modifiers)
               << (name == QLatin1String("Esc") ? QStringLiteral("esc") : name);
    }
    case Kind::modifier:
        return {withoutSide(modifierKeyName(trigger.code))};
    case Kind::chord:
        return symbolCaps(trigger.modifiers);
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

QStringList talkKeyCaps(const Settings& settings)
{
    const Shortcut* talk = firstFor(ShortcutAction::talk, settings);
    const QString text = talk ? talk->trigger.displayName() : QStringLiteral("⌃⌥");
    QStringList caps;
    for (const QChar c : text) {
        if (c == u'⌃' || c == u'⌥' || c == u'⌘' || c == u'⇧')
            caps.append(QString(c));
    }
    if (caps.isEmpty())
        return {QStringLiteral("⌃"), QStringLiteral("⌥")};
    return caps;
}

CaptionParts captionParts(const ShortcutTrigger& trigger)
{
    using Kind = ShortcutTrigger::Kind;
    switch (trigger.kind) {
    case Kind::key:
        return {std::nullopt, symbolCaps(trigger.modifiers) << keyName(trigger.code)};
    case Kind::modifier:
        return {std::nullopt, {modifierKeyName(trigger.code)}};
    case Kind::mouse:
        return {std::nullopt, symbolCaps(trigger.modifiers) << mouseButtonText(trigger.code)};
    case Kind::doubleTap:
        return {QStringLiteral("Double-tap"), {modifierKeyName(trigger.code)}};
    case Kind::tripleTap:
        return {QStringLiteral("Triple-tap"), {modifierKeyName(trigger.code)}};
    case Kind::chord:
        return {std::nullopt, symbolCaps(trigger.modifiers)};
    }
    return {};
}

QStringList triggerKeyCaps(TriggerKey key)
{
    switch (key) {
    case TriggerKey::fn:
        return {QStringLiteral("fn")};
    case TriggerKey::fnControl:
        return {QStringLiteral("fn"), QStringLiteral("\u2303")};
    case TriggerKey::rightOption:
        return {QStringLiteral("\u2325")};
    case TriggerKey::rightCommand:
        return {QStringLiteral("\u2318")};
    case TriggerKey::rightControl:
        return {QStringLiteral("\u2303")};
    }
    return {};
}

} // namespace vimsel
