#include "results/ResultCardValues.h"

#include "jobs/PlainJobSummary.h"
#include "kit/Graphemes.h"
#include "kit/OutsideText.h"
#include "results/JobFailureClassifier.h"
#include "results/ResultDeckService.h"

namespace vimsel {

ResultCardValues ResultCardValues::of(const Job& job, const ResultDeckService& deck, const SkillResearch* research)
{
    ResultCardValues values;
    values.job = job;
    if (ResultDeckService::isInterrupted(job))
        values.group = deck.interruptedResults();
    values.failure = JobFailureClassifier::forJob(job);
    if (!values.failure && research)
        values.research = research->outcome(job.id);
    values.outcome = JobOutcome::parse(job.summary);
    if (!values.failure && !values.research && values.outcome)
        values.answers = values.outcome->answers;
    std::tie(values.done, values.total) = job.checklistProgress();
    values.steps = std::max(values.total, 1);
    return values;
}

QVariantMap ResultCardValues::mark() const
{
    if (research && !research->skill)
        return {{"kind", "dialWithoutTick"}, {"done", 0}, {"steps", steps}, {"failed", false}};
    if (job.status == Job::Status::done)
        return {{"kind", "dial"}, {"done", steps}, {"steps", steps}, {"failed", false}};
    return {{"kind", "dial"}, {"done", done}, {"steps", steps}, {"failed", true}};
}

QVariantMap ResultCardValues::groupMark()
{
    return {{"kind", "dial"}, {"done", 0}, {"steps", 1}, {"failed", true}};
}

QString ResultCardValues::summaryLine(const Job& job)
{
    const QStringList pieces = plainJobSummary(job.summary.value_or(QString())).split(u'\n', Qt::SkipEmptyParts);
    if (pieces.isEmpty())
        return OutsideText::isolated(job.title) + QStringLiteral(" is ready.");
    return Graphemes::left(pieces.first(), summaryLineLimit);
}

QString ResultCardValues::groupTitle() const
{
    return QStringLiteral("%1 jobs were interrupted when Vimsel restarted.").arg(group.size());
}

QList<ResultCardValues::Button> ResultCardValues::buttons(const ResultDeckService& deck, bool compact) const
{
    const Button reply{QStringLiteral("Reply"), QStringLiteral("panel"), QStringLiteral("reply")};
    if (failure && failure->action == JobFailure::Action::signIn)
        return {{QStringLiteral("Run again"), QStringLiteral("panel"), QStringLiteral("runAgain")},
                {QStringLiteral("Sign in"), QStringLiteral("primary"), QStringLiteral("signIn")}};
    if (failure)
        return {reply, {QStringLiteral("Run again"), QStringLiteral("primary"), QStringLiteral("runAgain")}};
    if (research && research->skill)
        return {reply, {QStringLiteral("Open in Skills"), QStringLiteral("primary"), QStringLiteral("skill")}};
    if (research && compact)
        return {{QStringLiteral("Run again"), QStringLiteral("panel"), QStringLiteral("skill")},
                {QStringLiteral("Reply"), QStringLiteral("primary"), QStringLiteral("reply")}};
    if (research)
        return {reply, {QStringLiteral("Run again"), QStringLiteral("primary"), QStringLiteral("skill")}};
    if (deck.hasResult(job))
        return {reply, {deck.actions().actionTitle(job), QStringLiteral("primary"), QStringLiteral("open")}};
    return {reply};
}

QVariantList ResultCardValues::toVariant(const QList<Button>& buttons)
{
    QVariantList list;
    for (const Button& button : buttons)
        list.append(QVariantMap{{"title", button.title}, {"kind", button.kind}, {"action", button.action}});
    return list;
}

} // namespace vimsel
