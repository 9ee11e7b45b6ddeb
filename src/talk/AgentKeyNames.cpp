#include "talk/AgentKeyNames.h"

#include <QHash>

namespace vimsel {

namespace {

QHash<QString, qint64> makeTable()
{
    // The ANSI positions of the letters, digits and punctuation keys.
    static constexpr std::pair<char, qint64> keys[] = {
        {'a', 0},  {'s', 1},  {'d', 2},  {'f', 3},  {'h', 4},  {'g', 5},  {'z', 6},   {'x', 7},  {'c', 8},
        {'v', 9},  {'b', 11}, {'q', 12}, {'w', 13}, {'e', 14}, {'r', 15}, {'y', 16},  {'t', 17}, {'1', 18},
        {'2', 19}, {'3', 20}, {'4', 21}, {'6', 22}, {'5', 23}, {'=', 24}, {'9', 25},  {'7', 26}, {'-', 27},
        {'8', 28}, {'0', 29}, {']', 30}, {'o', 31}, {'u', 32}, {'[', 33}, {'i', 34},  {'p', 35}, {'l', 37},
        {'j', 38}, {'\'', 39}, {'k', 40}, {';', 41}, {'\\', 42}, {',', 43}, {'/', 44}, {'n', 45}, {'m', 46},
        {'.', 47}, {'`', 50},
    };
    static constexpr std::pair<const char*, qint64> named[] = {
        {"return", 36}, {"enter", 36},   {"tab", 48},    {"space", 49}, {"delete", 51},  {"backspace", 51},
        {"escape", 53}, {"esc", 53},     {"left", 123},  {"right", 124}, {"down", 125},  {"up", 126},
        {"home", 115},  {"end", 119},    {"pageup", 116}, {"pagedown", 121},
    };
    QHash<QString, qint64> table;
    for (const auto& [key, code] : keys)
        table.insert(QString(QLatin1Char(key)), code);
    for (const auto& [name, code] : named)
        table.insert(QString::fromLatin1(name), code);
    return table;
}

} // namespace

std::optional<qint64> AgentKeyNames::code(const QString& name)
{
    static const QHash<QString, qint64> table = makeTable();
    const auto found = table.constFind(name);
    if (found == table.constEnd())
        return std::nullopt;
    return *found;
}

} // namespace vimsel
