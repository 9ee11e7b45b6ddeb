#include "connectors/api/SkillResearch.h"

namespace vimsel {

QString SkillResearch::headline(const Outcome& outcome)
{
    if (!outcome.skill)
        return QStringLiteral("The research didn't produce a skill.");
    return *outcome.skill + QStringLiteral(" is now a skill, and it's on.");
}

QString SkillResearch::detail(const Outcome& outcome) const
{
    if (!outcome.skill)
        return QStringLiteral("It found no official docs to learn from. Point it at a guide, or try a narrower idea.");
    QString text;
    if (outcome.sources >= 1)
        text = QStringLiteral("Built from %1 page%2. ").arg(outcome.sources).arg(outcome.sources == 1 ? "" : "s");
    const std::optional<QString> caption = talkShortcutCaption();
    return text + (caption ? QStringLiteral("Try holding ") + *caption + QStringLiteral(" and asking about it.")
                           : QStringLiteral("Try asking about it."));
}

} // namespace vimsel
