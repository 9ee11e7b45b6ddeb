#include "results/ResultActions.h"

#include "connectors/api/SkillResearch.h"
#include "jobs/BackgroundJobs.h"
#include "results/JobFailureClassifier.h"
#include "results/ResultDeckService.h"
#include "store/DiagnosticLog.h"

namespace vimsel {

ResultActions::ResultActions(ResultDeckService& deck, Hooks hooks)
    : m_deck(deck)
    , m_hooks(std::move(hooks))
{
}

void ResultActions::showSettings(SettingsNavigation::Tab tab) const
{
    if (hookFilled(bool(m_hooks.showSettings), "results: a card", "settings"))
        m_hooks.showSettings(tab);
}

void ResultActions::openJobPage(const Job& job)
{
    if (hookFilled(bool(m_hooks.openJobPage), "results: a card", "open job page"))
        m_hooks.openJobPage(job.id);
    else
        m_deck.jobs().openOutput(job);
}

void ResultActions::openResult(const Job& job, const std::function<void()>& then)
{
    if (m_deck.hasPage(job))
        openJobPage(job);
    else
        m_deck.jobs().openOutput(job);
    m_deck.markSeen(job);
    if (then)
        then();
}

void ResultActions::primaryAction(const Job& job, const std::function<void()>& then)
{
    const auto after = [&then] {
        if (then)
            then();
    };
    if (const std::optional<JobFailure> failure = JobFailureClassifier::forJob(job)) {
        if (failure->action == JobFailure::Action::signIn) {
            showSettings(SettingsNavigation::Tab::account);
            after();
            return;
        }
        m_deck.jobs().runAgain(job);
        m_deck.markSeen(job);
        return;
    }
    const std::optional<SkillResearch::Outcome> research =
        m_hooks.research ? m_hooks.research->outcome(job.id) : std::nullopt;
    if (research && research->skill) {
        showSettings(SettingsNavigation::Tab::skills);
        m_deck.markSeen(job);
        after();
    } else if (research) {
        if (m_hooks.research->researchAgain(job.id))
            m_deck.markSeen(job);
    } else if (m_deck.hasResult(job)) {
        openResult(job, then);
    } else {
        openJobPage(job);
        m_deck.markSeen(job);
        after();
    }
}

QString ResultActions::actionTitle(const Job& job) const
{
    const bool page = m_deck.hasPage(job);
    if (page && job.brief.contains(QLatin1String("morning paper")))
        return QStringLiteral("Read it");
    if (!page && job.outputs.size() > 1)
        return QStringLiteral("Open %1 files").arg(job.outputs.size());
    return QStringLiteral("Open");
}

QString ResultActions::progressText(const Job& job)
{
    const auto [done, total] = job.checklistProgress();
    if (done == 0)
        return QStringLiteral("not started");
    return QStringLiteral("%1 of %2 done").arg(done).arg(total);
}

} // namespace vimsel
