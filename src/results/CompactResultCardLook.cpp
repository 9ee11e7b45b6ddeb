#include "results/CompactResultCardLook.h"

#include "kit/OutsideText.h"

namespace vimsel {

CompactResultCardLook::CompactResultCardLook(Services services, QObject* parent)
    : ResultCardLook(std::move(services), Frame{44, 8}, true, parent)
{
}

QString CompactResultCardLook::title() const
{
    return interrupted() ? QStringLiteral("Interrupted \u00b7 On launch") : OutsideText::isolated(values().job.title);
}

QString CompactResultCardLook::headline() const
{
    const ResultCardValues& v = values();
    if (v.failure)
        return v.failure->line.isEmpty() ? v.failure->headline : v.failure->headline + u' ' + v.failure->line;
    if (v.research)
        return SkillResearch::headline(*v.research);
    if (v.outcome)
        return v.outcome->outcome;
    return ResultCardValues::summaryLine(v.job);
}

bool CompactResultCardLook::showsThumbnail() const
{
    return ResultCardLook::showsThumbnail() && !values().failure;
}

QString CompactResultCardLook::groupTitles() const
{
    QStringList titles;
    for (const Job& member : values().group)
        titles.append(member.title);
    return titles.join(QStringLiteral(" \u00b7 "));
}

QString CompactResultCardLook::runTitle() const
{
    return QStringLiteral("Run %1 again").arg(values().group.size());
}

void CompactResultCardLook::runAll()
{
    runAgainAll(values().group);
}

} // namespace vimsel
