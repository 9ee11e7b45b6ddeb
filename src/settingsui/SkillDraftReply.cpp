/*
 * Asks a language model for a skill draft and turns its answer into a Skill. The keys and use
 * names spelled out in the prompt are the ones read() looks up, so a change to one has to be made
 * in the other.
 */
#include "settingsui/SkillDraftReply.h"

#include "kit/ParseJSONObject.h"
#include "store/EnumCoding.h"

#include <QJsonArray>

namespace vimsel::SkillDraftReply {

namespace {

// A value that isn't an array gives an empty list, and items that aren't strings are dropped:
// ["a", 3, "b"] gives a and b.
QStringList strings(const QJsonValue& value)
{
    QStringList list;
    for (const QJsonValue& item : value.toArray()) {
        if (item.isString())
            list << item.toString();
    }
    return list;
}

} // namespace

const QString& systemPrompt()
{
    static const QString prompt = QStringLiteral(
        "You write \"skills\" for Vimsel, a Linux desktop assistant that sees the user's screen. A skill is concise "
        "expert guidance (where things are, shortcuts, best practices, pitfalls) the assistant uses when helping in "
        "an app or site. Reply ONLY with JSON: {\"name\": short name, \"summary\": one line, \"instructions\": 4-10 "
        "sentences of specific guidance, \"apps\": [desktop-entry ids if it's a desktop app], \"sites\": [domains if "
        "it's a website], \"uses\": subset of [\"talk\",\"agent\",\"dictation\"]}.");
    return prompt;
}

std::optional<Skill> read(const QString& reply)
{
    const std::optional<QJsonObject> object = parseJSONObject(reply);
    // An empty name passes here; the editor's canSave() then holds the draft back until one is
    // typed.
    if (!object || !object->value(QLatin1String("name")).isString())
        return std::nullopt;
    Skill skill;
    skill.name = object->value(QLatin1String("name")).toString();
    skill.summary = object->value(QLatin1String("summary")).toString();
    skill.instructions = object->value(QLatin1String("instructions")).toString();
    skill.apps = strings(object->value(QLatin1String("apps")));
    skill.sites = strings(object->value(QLatin1String("sites")));
    skill.uses.clear();
    for (const QString& use : strings(object->value(QLatin1String("uses")))) {
        // An unknown use is skipped without failing the draft: ["talk", "chat"] leaves talk.
        if (const std::optional<Skill::Use> known = fromRaw<Skill::Use>(use))
            skill.uses.insert(*known);
    }
    // The editor can't save a skill without a use, so a draft starts with some.
    if (skill.uses.isEmpty())
        skill.uses = {Skill::Use::talk, Skill::Use::agent};
    skill.enabled = true;
    skill.builtIn = false;
    return skill;
}

} // namespace vimsel::SkillDraftReply
