/*
 * Finds out which of the user's shortcuts collide with the system's own. Each raw entry is parsed
 * strictly into a key code and modifier bits, the usable ones are gathered into a set, and the
 * shortcuts are looked up there in list order. An entry of an unexpected shape is passed over
 * rather than reported.
 */
#include "dictation/SystemHotKeys.h"

#include "platform/SystemShortcutList.h"
#include "kit/KeyNames.h"

#include <cmath>

namespace vimsel {

namespace {

bool isNumber(const QVariant& value)
{
    // Checks the stored type, because a QVariant holding the string "1" would also convert to a
    // number.
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

// The number's bits as a 64-bit integer; none for a double out of range.
std::optional<quint64> integerBits(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? 1 : 0;
    case QMetaType::Int:
    case QMetaType::LongLong:
        // A negative number keeps its bit pattern: -1 sets all 64 bits, and the cast back to
        // `qint64` in `systemHotKey` gives -1 again.
        return quint64(value.toLongLong());
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return value.toULongLong();
    case QMetaType::Double: {
        const double number = std::trunc(value.toDouble());
        // Converting a double outside the target's range is undefined, so only values from -2^63
        // up to, but not including, 2^64 go on; NaN and infinity stop here.
        if (!std::isfinite(number) || number < -9223372036854775808.0 || number >= 18446744073709551616.0)
            return std::nullopt;
        return number < 0 ? quint64(qint64(number)) : quint64(number);
    }
    default:
        return std::nullopt;
    }
}

} // namespace

std::optional<SystemHotKey> systemHotKey(const QVariantMap& entry)
{
    const QVariant enabled = entry.value(QStringLiteral("enabled"));
    // Any number that is not 0 after truncation counts as on; 0.5 counts as off.
    if (!isNumber(enabled) || !integerBits(enabled).value_or(0))
        return std::nullopt;
    const QVariant value = entry.value(QStringLiteral("value"));
    if (value.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariant parameters = value.toMap().value(QStringLiteral("parameters"));
    if (parameters.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    const QVariantList list = parameters.toList();
    // The first parameter must be a number too, though its value is not used.
    if (list.size() != 3 || !isNumber(list[0]) || !isNumber(list[1]) || !isNumber(list[2]))
        return std::nullopt;
    const std::optional<quint64> key = integerBits(list[1]);
    const std::optional<quint64> flags = integerBits(list[2]);
    if (!key || !flags)
        return std::nullopt;
    return SystemHotKey{qint64(*key), *flags & modifierFlag::mask};
}

bool systemHotKeyMatches(const QVariantMap& entry, qint64 code, quint64 modifiers)
{
    // An unreadable or disabled entry yields none, which equals no pair. `modifiers` is not masked
    // here, so a bit outside the mask prevents a match.
    return systemHotKey(entry) == SystemHotKey{code, modifiers};
}

QSet<SystemHotKey> takenSystemHotKeys(platform::SystemShortcutList& system)
{
    return takenSystemHotKeys(system.entries());
}

QSet<SystemHotKey> takenSystemHotKeys(const QList<QVariantMap>& entries)
{
    QSet<SystemHotKey> taken;
    for (const QVariantMap& entry : entries) {
        if (const std::optional<SystemHotKey> key = systemHotKey(entry))
            taken.insert(*key);
    }
    return taken;
}

std::optional<Shortcut> firstSystemShortcutConflict(const QList<Shortcut>& shortcuts, const QSet<SystemHotKey>& taken)
{
    for (const Shortcut& shortcut : shortcuts) {
        // The trigger's modifiers are compared as stored, without masking.
        if (shortcut.trigger.kind == ShortcutTrigger::Kind::key
            && taken.contains(SystemHotKey{shortcut.trigger.code, shortcut.trigger.modifiers}))
            return shortcut;
    }
    return std::nullopt;
}

std::optional<Shortcut> firstSystemShortcutConflict(const QList<Shortcut>& shortcuts,
                                                    platform::SystemShortcutList& system)
{
    return firstSystemShortcutConflict(shortcuts, takenSystemHotKeys(system));
}

} // namespace vimsel
