#include "results/JobResultCardLook.h"

#include "kit/AgeLabel.h"
#include "kit/OutsideText.h"
#include "kit/Palette.h"
#include "results/ResultActions.h"
#include "results/ResultDeckService.h"

namespace vimsel {

namespace {

QColor warmAccent()
{
    return Palette::color(Palette::Name::peach, false);
}

QColor coolAccent()
{
    return Palette::color(Palette::Name::sky, false);
}

} // namespace

JobResultCardLook::JobResultCardLook(Services services, QObject* parent)
    : ResultCardLook(std::move(services), Frame{52, 9}, false, parent)
{
}

void JobResultCardLook::refresh()
{
    // The ticks start afresh for every job the card shows.
    if (m_ticksFor != job()) {
        m_ticksFor = job();
        m_leftOut.clear();
    }
    ResultCardLook::refresh();
}

void JobResultCardLook::setPosition(std::optional<Position> position)
{
    if (position == m_position)
        return;
    m_position = position;
    Q_EMIT changed();
}

QString JobResultCardLook::kind() const
{
    const ResultCardValues& v = values();
    if (v.interrupted())
        return QStringLiteral("Interrupted");
    if (v.failure)
        return v.failure->kind;
    if (v.research)
        return v.research->skill ? QStringLiteral("Skill added") : QStringLiteral("No skill this time");
    return v.answers.isEmpty() ? QStringLiteral("Job done") : QStringLiteral("Job done \u00b7 pick one");
}

QColor JobResultCardLook::kindColor() const
{
    const ResultCardValues& v = values();
    if (v.interrupted() || v.failure || (v.research && !v.research->skill))
        return warmAccent();
    return coolAccent();
}

QString JobResultCardLook::age() const
{
    const Job& job = values().job;
    return timeAgoLabel(job.finished.value_or(job.started), deck().now());
}

QString JobResultCardLook::trailing() const
{
    if (m_position)
        return {};
    return interrupted() ? QStringLiteral("On launch") : age();
}

QString JobResultCardLook::pillText() const
{
    return m_position ? QStringLiteral("%1 of %2").arg(m_position->index + 1).arg(m_position->count) : QString();
}

QString JobResultCardLook::metaLine() const
{
    const ResultCardValues& v = values();
    QStringList parts{OutsideText::isolated(v.job.title)};
    if (v.job.status != Job::Status::done && v.total >= 1)
        parts.append(QStringLiteral("stopped at step %1 of %2").arg(std::max(v.done, 1)).arg(v.total));
    if (m_position) {
        const QString label = age();
        parts.append(label.toLower() == QLatin1String("just now") ? QStringLiteral("just now") : label);
    }
    return parts.join(QStringLiteral(" \u00b7 "));
}

QString JobResultCardLook::headline() const
{
    const ResultCardValues& v = values();
    if (v.failure)
        return v.failure->headline;
    if (v.research)
        return SkillResearch::headline(*v.research);
    if (v.outcome)
        return v.outcome->outcome;
    return ResultCardValues::summaryLine(v.job);
}

QString JobResultCardLook::detailLine() const
{
    const ResultCardValues& v = values();
    if (v.failure)
        return v.failure->line;
    if (v.research && deck().actions().research())
        return deck().actions().research()->detail(*v.research);
    return {};
}

QVariantList JobResultCardLook::figures() const
{
    const ResultCardValues& v = values();
    QVariantList figures;
    if (v.failure || v.research || !v.outcome)
        return figures;
    for (const JobOutcome::Number& number : v.outcome->numbers) {
        const std::optional<JobOutcome::Number::Trend> trend = number.trend();
        QString tone = QStringLiteral("unknown");
        if (trend && trend->better)
            tone = *trend->better ? QStringLiteral("better") : QStringLiteral("worse");
        figures.append(QVariantMap{{"value", number.value},
                                   {"label", number.label},
                                   {"hasWas", number.was.has_value()},
                                   {"was", number.was.value_or(QString())},
                                   {"arrow", trend ? trend->symbol() : QString()},
                                   {"tone", tone},
                                   {"trendLabel", number.trendLabel().value_or(QString())}});
    }
    return figures;
}

QList<Job> JobResultCardLook::chosen() const
{
    QList<Job> chosen;
    for (const Job& member : values().group)
        if (!m_leftOut.contains(member.id))
            chosen.append(member);
    return chosen;
}

QVariantList JobResultCardLook::rows() const
{
    QVariantList rows;
    for (const Job& member : values().group)
        rows.append(QVariantMap{{"id", member.id.toString(QUuid::WithoutBraces)},
                                {"text", OutsideText::isolated(member.title) + QStringLiteral(" \u00b7 ")
                                             + ResultActions::progressText(member)},
                                {"ticked", !m_leftOut.contains(member.id)}});
    return rows;
}

QString JobResultCardLook::runTitle() const
{
    return QStringLiteral("Run %1 again").arg(chosen().size());
}

void JobResultCardLook::stepBy(int delta)
{
    if (onStep)
        onStep(delta < 0 ? -1 : 1);
}

void JobResultCardLook::toggle(const QString& id)
{
    const QUuid member(id);
    if (!m_leftOut.remove(member))
        m_leftOut.insert(member);
    Q_EMIT changed();
}

void JobResultCardLook::runChosen()
{
    runAgainAll(chosen());
}

} // namespace vimsel
