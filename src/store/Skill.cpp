/*
 * Turns a skill into two stored forms and back: a text file with front matter, through markdown()
 * and parse(), and a JSON object, through toJson() and fromJson(). The text reader skips lines it
 * does not know and fills in defaults, while the JSON reader refuses an object with a bad field.
 * The text form leaves out id, enabled and builtIn, so a parsed skill gets a fresh id and the
 * defaults for the other two.
 */
#include "store/Skill.h"

#include "store/JsonCoding.h"

#include <QJsonArray>

#include <algorithm>

namespace vimsel {

namespace {

const QString separator = QStringLiteral("---");

// Spaces, tabs and the other Unicode space characters; not line breaks.
bool isBlank(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

QString trimBlanks(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.mid(begin, end - begin).toString();
}

// Lines end at a line feed that does not follow a carriage return.
QStringList frontMatterLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\n' && (i == 0 || text[i - 1] != u'\r')) {
            lines.append(text.mid(start, i - start));
            start = i + 1;
        }
    }
    lines.append(text.mid(start));
    lines.removeAll(QString());
    return lines;
}

QStringList listItems(const QString& value)
{
    QStringList items;
    // The value "a, ,b" gives "a" and "b"; an empty value splits into one empty part, which is
    // dropped, so the list is empty.
    for (const QString& part : value.split(u',')) {
        const QString item = trimBlanks(part);
        if (!item.isEmpty())
            items.append(item);
    }
    return items;
}

QStringList sortedUseNames(const QSet<Skill::Use>& uses)
{
    QStringList names;
    for (Skill::Use use : uses)
        names.append(rawValue(use));
    // A QSet has no fixed order, so sorting makes equal sets give the same text, for example
    // "agent, talk".
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

QString Skill::markdown() const
{
    QStringList lines{separator, QStringLiteral("name: ") + name, QStringLiteral("summary: ") + summary};
    if (!apps.isEmpty())
        lines.append(QStringLiteral("apps: ") + apps.join(QStringLiteral(", ")));
    if (!sites.isEmpty())
        lines.append(QStringLiteral("sites: ") + sites.join(QStringLiteral(", ")));
    lines.append(QStringLiteral("uses: ") + sortedUseNames(uses).join(QStringLiteral(", ")));
    lines.append(separator);
    lines.append(QString());
    lines.append(instructions);
    return lines.join(u'\n');
}

std::optional<Skill> Skill::parse(const QString& text)
{
    // The text is cut at each "---": pieces[0] precedes the front matter and is ignored, pieces[1]
    // is the front matter, and the rest is the instructions. Fewer than three pieces means that a
    // separator is missing.
    const QStringList pieces = text.split(separator);
    if (pieces.size() < 3)
        return std::nullopt;

    QHash<QString, QString> values;
    for (const QString& line : frontMatterLines(pieces[1])) {
        // The first colon ends the key, so "summary: a: b" keeps "a: b" as its value. Keys are
        // lower-cased, and a repeated key takes its last value.
        const qsizetype colon = line.indexOf(u':');
        if (colon < 0)
            continue;
        values.insert(trimBlanks(QStringView(line).left(colon)).toLower(),
                      trimBlanks(QStringView(line).mid(colon + 1)));
    }

    Skill skill;
    skill.name = values.value(QStringLiteral("name"));
    if (skill.name.isEmpty())
        return std::nullopt;
    skill.summary = values.value(QStringLiteral("summary"));
    skill.apps = listItems(values.value(QStringLiteral("apps")));
    skill.sites = listItems(values.value(QStringLiteral("sites")));
    // Drops the default uses first; otherwise "uses: dictation" would also give talk and agent.
    skill.uses.clear();
    for (const QString& item : listItems(values.value(QStringLiteral("uses")))) {
        if (const std::optional<Use> use = fromRaw<Use>(item))
            skill.uses.insert(*use);
    }
    if (skill.uses.isEmpty())
        skill.uses = {Use::talk, Use::agent};
    // Instructions may hold "---" themselves, so the remaining pieces are joined with it again;
    // trimming takes away the empty line that markdown() puts before them.
    skill.instructions = pieces.mid(2).join(separator).trimmed();
    return skill;
}

std::optional<Skill> Skill::fromJson(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const auto id = json::readUuid(object.value(u"id"));
    const auto name = json::readString(object.value(u"name"));
    const auto summary = json::readString(object.value(u"summary"));
    const auto instructions = json::readString(object.value(u"instructions"));
    const auto apps = json::readStringList(object.value(u"apps"));
    const auto sites = json::readStringList(object.value(u"sites"));
    const auto uses = json::readArray<Use>(object.value(u"uses"), json::readEnum<Use>);
    const auto enabled = json::readBool(object.value(u"enabled"));
    const auto builtIn = json::readBool(object.value(u"builtIn"));
    if (!id || !name || !summary || !instructions || !apps || !sites || !uses || !enabled || !builtIn)
        return std::nullopt;
    // The values are given by position and must follow the field order in Skill; a use listed
    // twice collapses in the set.
    return Skill{*id, *name, *summary, *instructions, *apps, *sites,
                 QSet<Use>(uses->cbegin(), uses->cend()), *enabled, *builtIn};
}

QJsonObject Skill::toJson() const
{
    QJsonArray useArray;
    // Going through allCases() rather than the set gives equal sets the same array order.
    for (Use use : allCases<Use>()) {
        if (uses.contains(use))
            useArray.append(rawValue(use));
    }
    return QJsonObject{
        {"id", json::uuidText(id)},
        {"name", name},
        {"summary", summary},
        {"instructions", instructions},
        {"apps", json::stringArray(apps)},
        {"sites", json::stringArray(sites)},
        {"uses", useArray},
        {"enabled", enabled},
        {"builtIn", builtIn},
    };
}

} // namespace vimsel
