#pragma once

#include "store/EnumCoding.h"

#include <QJsonObject>
#include <QList>
#include <QUuid>

#include <array>
#include <optional>

namespace vimsel {

// What a shortcut does, in the order every list of actions shows them.
enum class ShortcutAction {
    dictate,
    command,
    handsFree,
    talk,
    handsFreeTalk,
    writeFromScreen,
    pointAndAsk,
    typePrompt,
    handOff,
    openHome,
    pasteLast,
    meetingNotes,
};

template <>
struct EnumCases<ShortcutAction> {
    static constexpr std::array<EnumCase<ShortcutAction>, 12> cases{{
        {ShortcutAction::dictate, "dictate"},
        {ShortcutAction::command, "command"},
        {ShortcutAction::handsFree, "handsFree"},
        {ShortcutAction::talk, "talk"},
        {ShortcutAction::handsFreeTalk, "handsFreeTalk"},
        {ShortcutAction::writeFromScreen, "writeFromScreen"},
        {ShortcutAction::pointAndAsk, "pointAndAsk"},
        {ShortcutAction::typePrompt, "typePrompt"},
        {ShortcutAction::handOff, "handOff"},
        {ShortcutAction::openHome, "openHome"},
        {ShortcutAction::pasteLast, "pasteLast"},
        {ShortcutAction::meetingNotes, "meetingNotes"},
    }};
};

QString title(ShortcutAction action);
// True for the actions that run while their trigger is held down.
bool isHold(ShortcutAction action);

// What the user presses. Key codes and modifier bits keep their stored
// values (see kit/KeyNames.h).
struct ShortcutTrigger {
    enum class Kind { key, modifier, mouse, doubleTap, tripleTap, chord };

    Kind kind = Kind::key;
    // A key code, a modifier key's code or a mouse button number, by kind.
    qint64 code = 0;
    // The modifier bits held with the trigger; a "modifier" trigger keeps
    // its key's device bit here.
    quint64 modifiers = 0;

    // The trigger as one line of text, e.g. "Ctrl+Alt+A" or "Double-tap Left Ctrl".
    QString displayName() const;

    // Strict: "kind", "code" and "modifiers" are required.
    static std::optional<ShortcutTrigger> fromJson(const QJsonValue& value);
    QJsonObject toJson() const;

    bool operator==(const ShortcutTrigger&) const = default;
};

template <>
struct EnumCases<ShortcutTrigger::Kind> {
    using Kind = ShortcutTrigger::Kind;
    static constexpr std::array<EnumCase<Kind>, 6> cases{{
        {Kind::key, "key"},
        {Kind::modifier, "modifier"},
        {Kind::mouse, "mouse"},
        {Kind::doubleTap, "doubleTap"},
        {Kind::tripleTap, "tripleTap"},
        {Kind::chord, "chord"},
    }};
};

// A trigger bound to an action.
struct Shortcut {
    QUuid id = QUuid::createUuid();
    ShortcutAction action = ShortcutAction::dictate;
    ShortcutTrigger trigger;

    // Strict: "id", "action" and "trigger" are required.
    static std::optional<Shortcut> fromJson(const QJsonValue& value);
    QJsonObject toJson() const;

    bool operator==(const Shortcut&) const = default;

    // The default shortcuts, built once per process (ids stay the same
    // within one run).
    static const QList<Shortcut>& defaults();
    // The shortcuts an earlier release installed by default.
    static const QList<Shortcut>& formerDefaults();
};

size_t qHash(const ShortcutTrigger& trigger, size_t seed = 0) noexcept;
size_t qHash(const Shortcut& shortcut, size_t seed = 0) noexcept;

} // namespace vimsel
