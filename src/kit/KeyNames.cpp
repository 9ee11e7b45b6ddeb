#include "kit/KeyNames.h"

#include "platform/KeyboardLayout.h"

#include <atomic>
#include <limits>

namespace vimsel {

namespace {

std::atomic<platform::KeyboardLayout*> g_layout{nullptr};

QString codeName(qint64 code)
{
    return QStringLiteral("Key ") + QString::number(code);
}

} // namespace

QString modifierName(quint64 flag)
{
    switch (flag) {
    case modifierFlag::control:
        return QStringLiteral("Ctrl");
    case modifierFlag::option:
        return QStringLiteral("Alt");
    case modifierFlag::shift:
        return QStringLiteral("Shift");
    case modifierFlag::command:
        return QStringLiteral("Super");
    default:
        return {};
    }
}

QStringList modifierNames(quint64 modifiers)
{
    QStringList names;
    for (const quint64 flag : {modifierFlag::control, modifierFlag::option, modifierFlag::shift, modifierFlag::command}) {
        if (modifiers & flag)
            names << modifierName(flag);
    }
    return names;
}

QString modifierText(quint64 modifiers)
{
    return modifierNames(modifiers).join(u'+');
}

QString chordText(quint64 modifiers, const QString& key)
{
    QStringList parts = modifierNames(modifiers);
    parts << key;
    return parts.join(u'+');
}

QString modifierKeyName(qint64 code)
{
    switch (code) {
    case modifierKey::rightCommand:
        return QStringLiteral("Right Super");
    case modifierKey::leftCommand:
        return QStringLiteral("Left Super");
    case modifierKey::leftShift:
        return QStringLiteral("Left Shift");
    case modifierKey::leftOption:
        return QStringLiteral("Left Alt");
    case modifierKey::leftControl:
        return QStringLiteral("Left Ctrl");
    case modifierKey::rightShift:
        return QStringLiteral("Right Shift");
    case modifierKey::rightOption:
        return QStringLiteral("Right Alt");
    case modifierKey::rightControl:
    case modifierKey::function:
        return QStringLiteral("Right Ctrl");
    default:
        return codeName(code);
    }
}

QString modifierKeyBaseName(qint64 code)
{
    const QString name = modifierKeyName(code);
    for (const QLatin1String side : {QLatin1String("Left "), QLatin1String("Right ")}) {
        if (name.startsWith(side))
            return name.mid(side.size());
    }
    return name;
}

QString keyName(qint64 code)
{
    static const QHash<qint64, QString> fixed{
        {49, QStringLiteral("Space")},   {36, QStringLiteral("Return")},  {48, QStringLiteral("Tab")},
        {51, QStringLiteral("Backspace")},  {53, QStringLiteral("Esc")},     {117, QStringLiteral("Delete")},
        {123, QStringLiteral("←")},      {124, QStringLiteral("→")},      {125, QStringLiteral("↓")},
        {126, QStringLiteral("↑")},      {122, QStringLiteral("F1")},     {120, QStringLiteral("F2")},
        {99, QStringLiteral("F3")},      {118, QStringLiteral("F4")},     {96, QStringLiteral("F5")},
        {97, QStringLiteral("F6")},      {98, QStringLiteral("F7")},      {100, QStringLiteral("F8")},
        {101, QStringLiteral("F9")},     {109, QStringLiteral("F10")},    {103, QStringLiteral("F11")},
        {111, QStringLiteral("F12")},    {105, QStringLiteral("F13")},    {107, QStringLiteral("F14")},
        {113, QStringLiteral("F15")},    {115, QStringLiteral("Home")},   {119, QStringLiteral("End")},
        {116, QStringLiteral("Page Up")}, {121, QStringLiteral("Page Down")},
    };
    const auto it = fixed.constFind(code);
    if (it != fixed.constEnd())
        return *it;
    if (code >= 0 && code <= 0xFFFF) {
        if (platform::KeyboardLayout* layout = g_layout) {
            const std::optional<QString> text = layout->keyText(quint16(code));
            if (text && !text->isEmpty())
                return text->toUpper();
        }
    }
    return codeName(code);
}

QString mouseButtonText(qint64 code)
{
    if (code == 2)
        return QStringLiteral("Middle mouse button");
    const QString number = code == std::numeric_limits<qint64>::max()
        ? QString::number(quint64(code) + 1)
        : QString::number(code + 1);
    return QStringLiteral("Mouse button ") + number;
}

const QHash<qint64, quint64>& modifierDeviceFlags()
{
    static const QHash<qint64, quint64> flags{
        {modifierKey::rightCommand, 0x10},   {modifierKey::leftCommand, 0x08},
        {modifierKey::leftShift, 0x02},      {modifierKey::leftOption, 0x20},
        {modifierKey::leftControl, 0x01},    {modifierKey::rightShift, 0x04},
        {modifierKey::rightOption, 0x40},    {modifierKey::rightControl, 0x2000},
        {modifierKey::function, 0x800000},
    };
    return flags;
}

void installKeyboardLayout(platform::KeyboardLayout* layout)
{
    g_layout = layout;
}

} // namespace vimsel
