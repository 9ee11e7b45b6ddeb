#pragma once

#include "store/EnumCoding.h"

#include <QJsonObject>
#include <QSet>
#include <QStringList>
#include <QUuid>

#include <array>
#include <optional>

namespace vimsel {

// Expert guidance added to prompts while the user works in given
// applications or web sites, for one or more uses.
struct Skill {
    enum class Use { talk, agent, dictation };

    QUuid id = QUuid::createUuid();
    QString name;
    QString summary;
    QString instructions;
    // Bundle identifiers, in the order given; duplicates stay.
    QStringList apps;
    // Web domains without scheme or path.
    QStringList sites;
    QSet<Use> uses{Use::talk, Use::agent};
    bool enabled = true;
    bool builtIn = false;

    // The skill file: front matter ("---", name, summary, apps, sites, uses,
    // "---"), an empty line and the instructions.
    QString markdown() const;
    // Reads a skill file into a new, enabled user skill; none without a name.
    static std::optional<Skill> parse(const QString& text);

    // Strict: all nine keys are required.
    static std::optional<Skill> fromJson(const QJsonValue& value);
    QJsonObject toJson() const;

    bool operator==(const Skill&) const = default;
};

template <>
struct EnumCases<Skill::Use> {
    static constexpr std::array<EnumCase<Skill::Use>, 3> cases{{
        {Skill::Use::talk, "talk"},
        {Skill::Use::agent, "agent"},
        {Skill::Use::dictation, "dictation"},
    }};
};

} // namespace vimsel
