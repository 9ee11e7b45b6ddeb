#include "library/api/KeyCombo.h"

#include "kit/Graphemes.h"
#include "kit/KeyNames.h"

#include <QRegularExpression>

#include <array>
#include <utility>

namespace vimsel {

namespace {

// Keys whose caps read the shared key-name table's words.
bool namedByTable(quint16 code)
{
    switch (code) {
    case 36: case 48: case 49: case 51: case 53: case 123: case 124: case 125: case 126:
        return true;
    default:
        return false;
    }
}

struct ModifierWord {
    const char* word;
    quint64 flag;
};

constexpr std::array<ModifierWord, 8> modifierWords{{
    {"cmd", modifierFlag::command}, {"command", modifierFlag::command}, {"opt", modifierFlag::option},
    {"option", modifierFlag::option}, {"alt", modifierFlag::option}, {"ctrl", modifierFlag::control},
    {"control", modifierFlag::control}, {"shift", modifierFlag::shift},
}};

std::optional<quint64> modifierOf(const QString& word)
{
    for (const ModifierWord& entry : modifierWords)
        if (word == QLatin1String(entry.word))
            return entry.flag;
    return std::nullopt;
}

// The Linux cap of a modifier bit as a guide performs it: command is Ctrl.
QString guideModifierName(quint64 flag)
{
    return modifierName(flag == modifierFlag::command ? modifierFlag::control : flag);
}

} // namespace

const QHash<quint16, KeyCombo::Key>& KeyCombo::namesByCode()
{
    static const QHash<quint16, Key> table = [] {
        QHash<quint16, Key> out;
        const std::pair<char, quint16> letters[] = {
            {'a', 0},  {'s', 1},  {'d', 2},  {'f', 3},  {'h', 4},  {'g', 5},  {'z', 6},  {'x', 7},  {'c', 8},
            {'v', 9},  {'b', 11}, {'q', 12}, {'w', 13}, {'e', 14}, {'r', 15}, {'y', 16}, {'t', 17}, {'o', 31},
            {'u', 32}, {'i', 34}, {'p', 35}, {'l', 37}, {'j', 38}, {'k', 40}, {'n', 45}, {'m', 46},
        };
        for (const auto& [letter, code] : letters)
            out.insert(code, {QString(QChar(letter)).toUpper(), QString(QChar(letter))});
        const std::pair<char, quint16> digits[] = {
            {'1', 18}, {'2', 19}, {'3', 20}, {'4', 21}, {'6', 22}, {'5', 23}, {'9', 25}, {'7', 26}, {'8', 28}, {'0', 29},
        };
        for (const auto& [digit, code] : digits)
            out.insert(code, {QString(QChar(digit)), QString(QChar(digit))});
        const quint16 functions[] = {122, 120, 99, 118, 96, 97, 98, 100, 101, 109, 103, 111};
        for (int i = 0; i < 12; ++i)
            out.insert(functions[i], {QStringLiteral("F%1").arg(i + 1), QStringLiteral("f%1").arg(i + 1)});
        out.insert(36, {QStringLiteral("↩"), QStringLiteral("return")});
        out.insert(48, {QStringLiteral("⇥"), QStringLiteral("tab")});
        out.insert(49, {QStringLiteral("Space"), QStringLiteral("space")});
        out.insert(51, {QStringLiteral("⌫"), QStringLiteral("delete")});
        out.insert(53, {QStringLiteral("⎋"), QStringLiteral("esc")});
        out.insert(123, {QStringLiteral("←"), QStringLiteral("left")});
        out.insert(124, {QStringLiteral("→"), QStringLiteral("right")});
        out.insert(125, {QStringLiteral("↓"), QStringLiteral("down")});
        out.insert(126, {QStringLiteral("↑"), QStringLiteral("up")});
        return out;
    }();
    return table;
}

const QHash<QString, quint16>& KeyCombo::codesByName()
{
    static const QHash<QString, quint16> table = [] {
        QHash<QString, quint16> out;
        for (auto it = namesByCode().constBegin(); it != namesByCode().constEnd(); ++it)
            out.insert(it->name, it.key());
        out.insert(QStringLiteral("enter"), 36);
        out.insert(QStringLiteral("backspace"), 51);
        out.insert(QStringLiteral("escape"), 53);
        return out;
    }();
    return table;
}

QString KeyCombo::text() const
{
    QStringList words;
    if (modifiers & modifierFlag::command)
        words << QStringLiteral("cmd");
    if (modifiers & modifierFlag::control)
        words << QStringLiteral("ctrl");
    if (modifiers & modifierFlag::option)
        words << QStringLiteral("alt");
    if (modifiers & modifierFlag::shift)
        words << QStringLiteral("shift");
    const auto key = namesByCode().constFind(keyCode);
    if (key != namesByCode().constEnd())
        words << key->name;
    return words.join(u'+');
}

QStringList KeyCombo::capNames() const
{
    QStringList caps;
    for (quint64 flag : {modifierFlag::command, modifierFlag::control, modifierFlag::option, modifierFlag::shift}) {
        const QString name = guideModifierName(flag);
        if ((modifiers & flag) && !caps.contains(name))
            caps << name;
    }
    const auto key = namesByCode().constFind(keyCode);
    if (key != namesByCode().constEnd())
        caps << (namedByTable(keyCode) ? keyName(keyCode) : key->symbol);
    return caps;
}

QStringList KeyCombo::words(const QString& written)
{
    static const std::pair<QChar, const char*> symbols[] = {
        {u'⌘', " cmd "},    {u'⌥', " alt "},  {u'⌃', " ctrl "},  {u'⇧', " shift "}, {u'↩', " return "},
        {u'⏎', " return "}, {u'⎋', " esc "},  {u'⇥', " tab "},   {u'␣', " space "}, {u'⌫', " delete "},
        {u'←', " left "},   {u'→', " right "}, {u'↓', " down "}, {u'↑', " up "},
    };
    QString text = written.trimmed().toLower();
    for (const auto& [symbol, word] : symbols)
        text.replace(symbol, QLatin1String(word));
    static const QRegularExpression separators(QStringLiteral("[+\\-\\s]+"),
                                               QRegularExpression::UseUnicodePropertiesOption);
    return text.split(separators, Qt::SkipEmptyParts);
}

std::optional<KeyCombo> KeyCombo::parse(const QString& written)
{
    std::optional<quint16> key;
    quint64 modifiers = 0;
    for (const QString& word : words(written)) {
        if (const std::optional<quint64> flag = modifierOf(word)) {
            modifiers |= *flag;
            continue;
        }
        const auto code = codesByName().constFind(word);
        if (code == codesByName().constEnd() || key)
            return std::nullopt;
        key = *code;
    }
    if (!key)
        return std::nullopt;
    return KeyCombo{*key, modifiers & modifierFlag::mask};
}

QString KeyCombo::capName(const QString& word)
{
    if (const std::optional<quint64> flag = modifierOf(word))
        return guideModifierName(*flag);
    const auto code = codesByName().constFind(word);
    if (code != codesByName().constEnd() && namedByTable(*code))
        return keyName(*code);
    return Graphemes::left(word.toUpper().trimmed(), 12);
}

} // namespace vimsel
