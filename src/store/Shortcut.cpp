#include "store/Shortcut.h"

#include "kit/KeyNames.h"

#include <QHashFunctions>


namespace vimsel {

QString title(ShortcutAction action)
{
    switch (action) {
    case ShortcutAction::dictate:
        return QStringLiteral("Dictate (hold)");
    case ShortcutAction::command:
        return QStringLiteral("Command Mode (hold)");
    case ShortcutAction::handsFree:
        return QStringLiteral("Hands-free dictation (press)");
    case ShortcutAction::talk:
        return QStringLiteral("Talk to Vimsel about your screen (hold)");
    case ShortcutAction::handsFreeTalk:
        return QStringLiteral("Hands-free Talk (press to start / stop)");
    case ShortcutAction::writeFromScreen:
        return QStringLiteral("Write from screen (hold)");
    case ShortcutAction::pointAndAsk:
        return QStringLiteral("Draw on screen to point (press)");
    case ShortcutAction::typePrompt:
        return QStringLiteral("Type a question instead (press)");
    case ShortcutAction::handOff:
        return QStringLiteral("Hand off to Claude, ChatGPT or Codex (press)");
    case ShortcutAction::openHome:
        return QStringLiteral("Open Vimsel Home (press)");
    case ShortcutAction::pasteLast:
        return QStringLiteral("Paste last result");
    case ShortcutAction::meetingNotes:
        return QStringLiteral("Start / stop meeting notes");
    }
    return {};
}

bool isHold(ShortcutAction action)
{
    return action == ShortcutAction::dictate || action == ShortcutAction::command
        || action == ShortcutAction::talk || action == ShortcutAction::writeFromScreen;
}

namespace {

// "Ctrl+Alt+K": the modifiers, then the key.
QString joined(quint64 modifiers, const QString& key)
{
    QStringList parts = modifierNames(modifiers);
    parts << key;
    return parts.join(u'+');
}

} // namespace

QString ShortcutTrigger::displayName() const
{
    switch (kind) {
    case Kind::key:
        return joined(modifiers, keyName(code));
    case Kind::modifier:
        return modifierKeyName(code);
    case Kind::mouse:
        return joined(modifiers, mouseButtonText(code));
    case Kind::doubleTap:
        return QStringLiteral("Double-tap ") + modifierKeyName(code);
    case Kind::tripleTap:
        return QStringLiteral("Triple-tap ") + modifierKeyName(code);
    case Kind::chord:
        return modifierText(modifiers);
    }
    return {};
}

std::optional<ShortcutTrigger> ShortcutTrigger::fromJson(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const auto kind = json::readEnum<Kind>(object.value(u"kind"));
    const auto code = json::readInt64(object.value(u"code"));
    const auto modifiers = json::readUInt64(object.value(u"modifiers"));
    if (!kind || !code || !modifiers)
        return std::nullopt;
    return ShortcutTrigger{*kind, *code, *modifiers};
}

QJsonObject ShortcutTrigger::toJson() const
{
    return QJsonObject{
        {"kind", rawValue(kind)},
        {"code", code},
        {"modifiers", json::uint64Value(modifiers)},
    };
}

std::optional<Shortcut> Shortcut::fromJson(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const auto id = json::readUuid(object.value(u"id"));
    const auto action = json::readEnum<ShortcutAction>(object.value(u"action"));
    const auto trigger = ShortcutTrigger::fromJson(object.value(u"trigger"));
    if (!id || !action || !trigger)
        return std::nullopt;
    return Shortcut{*id, *action, *trigger};
}

QJsonObject Shortcut::toJson() const
{
    return QJsonObject{
        {"id", json::uuidText(id)},
        {"action", rawValue(action)},
        {"trigger", trigger.toJson()},
    };
}

namespace {

Shortcut make(ShortcutAction action, ShortcutTrigger::Kind kind, qint64 code, quint64 modifiers)
{
    return Shortcut{QUuid::createUuid(), action, ShortcutTrigger{kind, code, modifiers}};
}

} // namespace

const QList<Shortcut>& Shortcut::defaults()
{
    using Kind = ShortcutTrigger::Kind;
    static const QList<Shortcut> list{
        make(ShortcutAction::talk, Kind::chord, 0, modifierFlag::control | modifierFlag::option),
        make(ShortcutAction::typePrompt, Kind::doubleTap, modifierKey::leftControl, 0),
        make(ShortcutAction::handsFreeTalk, Kind::tripleTap, modifierKey::leftControl, 0),
    };
    return list;
}

const QList<Shortcut>& Shortcut::formerDefaults()
{
    using Kind = ShortcutTrigger::Kind;
    constexpr quint64 controlOption = modifierFlag::control | modifierFlag::option;
    static const QList<Shortcut> list{
        make(ShortcutAction::talk, Kind::key, 0, controlOption),
        make(ShortcutAction::handsFreeTalk, Kind::key, 4, controlOption),
        make(ShortcutAction::writeFromScreen, Kind::key, 13, controlOption),
        make(ShortcutAction::pointAndAsk, Kind::key, 2, controlOption),
        make(ShortcutAction::typePrompt, Kind::key, 17, controlOption),
        make(ShortcutAction::handOff, Kind::key, 1, controlOption),
        make(ShortcutAction::openHome, Kind::key, 0, modifierFlag::control | modifierFlag::command),
    };
    return list;
}

size_t qHash(const ShortcutTrigger& trigger, size_t seed) noexcept
{
    return qHashMulti(seed, int(trigger.kind), trigger.code, trigger.modifiers);
}

size_t qHash(const Shortcut& shortcut, size_t seed) noexcept
{
    return qHashMulti(seed, shortcut.id, int(shortcut.action), shortcut.trigger);
}

} // namespace vimsel
