#include "actions/agents/AgentKeys.h"

#include <QHash>
#include <QStringList>

namespace vimsel {

namespace {

const QHash<QString, qint64>& names()
{
    static const QHash<QString, qint64> table = [] {
        const std::pair<const char*, qint64> entries[] = {
            {"a", 0},       {"s", 1},          {"d", 2},       {"f", 3},      {"h", 4},     {"g", 5},
            {"z", 6},       {"x", 7},          {"c", 8},       {"v", 9},      {"b", 11},    {"q", 12},
            {"w", 13},      {"e", 14},         {"r", 15},      {"y", 16},     {"t", 17},    {"1", 18},
            {"2", 19},      {"3", 20},         {"4", 21},      {"6", 22},     {"5", 23},    {"=", 24},
            {"9", 25},      {"7", 26},         {"-", 27},      {"8", 28},     {"0", 29},    {"]", 30},
            {"o", 31},      {"u", 32},         {"[", 33},      {"i", 34},     {"p", 35},    {"return", 36},
            {"enter", 36},  {"l", 37},         {"j", 38},      {"'", 39},     {"k", 40},    {";", 41},
            {"\\", 42},     {",", 43},         {"/", 44},      {"n", 45},     {"m", 46},    {".", 47},
            {"tab", 48},    {"space", 49},     {"`", 50},      {"delete", 51}, {"backspace", 51},
            {"escape", 53}, {"esc", 53},       {"left", 123},  {"right", 124}, {"down", 125}, {"up", 126},
            {"home", 115},  {"end", 119},      {"pageup", 116}, {"pagedown", 121}, {"kp_enter", 76},
        };
        QHash<QString, qint64> built;
        for (const auto& [name, code] : entries)
            built.insert(QString::fromUtf8(name), code);
        return built;
    }();
    return table;
}

std::optional<quint64> modifier(const QString& word)
{
    if (word == u"cmd" || word == u"command" || word == u"⌘" || word == u"ctrl" || word == u"control"
        || word == u"⌃")
        return AgentKeys::control;
    if (word == u"shift" || word == u"⇧")
        return AgentKeys::shift;
    if (word == u"alt" || word == u"option" || word == u"opt" || word == u"⌥")
        return AgentKeys::option;
    return std::nullopt;
}

QString trimBlanks(const QString& piece)
{
    qsizetype start = 0, end = piece.size();
    while (start < end && (piece[start] == u' ' || piece[start] == u'\t'))
        ++start;
    while (end > start && (piece[end - 1] == u' ' || piece[end - 1] == u'\t'))
        --end;
    return piece.mid(start, end - start);
}

} // namespace

std::optional<qint64> AgentKeys::code(const QString& name)
{
    const auto it = names().constFind(name);
    return it == names().constEnd() ? std::nullopt : std::optional<qint64>(*it);
}

bool AgentKeys::endsLine(const Combo& combo)
{
    constexpr qint64 keyM = 46;
    constexpr qint64 keyJ = 38;
    if (combo.code == returnKey || combo.code == keypadEnterKey)
        return true;
    return (combo.flags & control) && (combo.code == keyM || combo.code == keyJ);
}

bool AgentKeys::endsLine(const QString& typed)
{
    return typed.contains(u'\r') || typed.contains(u'\n');
}

std::optional<AgentKeys::Combo> AgentKeys::parse(const QString& keys)
{
    quint64 flags = 0;
    std::optional<qint64> key;
    for (const QString& raw : keys.toLower().split(u'+', Qt::SkipEmptyParts)) {
        const QString piece = trimBlanks(raw);
        if (const std::optional<quint64> flag = modifier(piece))
            flags |= *flag;
        else
            key = code(piece);
    }
    if (!key)
        return std::nullopt;
    return Combo{*key, flags};
}

} // namespace vimsel
