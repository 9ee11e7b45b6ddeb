#include "jobs/ScreenStepRequest.h"

#include "jobs/CollapseWhitespace.h"
#include "jobs/ScreenStepPayload.h"
#include "jobs/api/ScreenStepRunner.h"
#include "kit/Graphemes.h"
#include "platform/Clock.h"
#include "store/DiagnosticLog.h"

#include <QPointer>

#include <algorithm>

namespace vimsel {

ScreenStepRequest::ScreenStepRequest(platform::Clock& clock, Hooks hooks, QObject* parent)
    : QObject(parent)
    , m_clock(clock)
    , m_hooks(std::move(hooks))
{
}

double ScreenStepRequest::now() const
{
    return m_clock.now();
}

bool ScreenStepRequest::canDoIt() const
{
    return bool(screenStepRunner());
}

bool ScreenStepRequest::covered() const
{
    return m_current && m_allowance.covers(m_current->jobID, now());
}

int ScreenStepRequest::stepLimit(const QUuid& job, int count) const
{
    if (m_allowance.covers(job, now()) || count > baseLimit || m_raised.contains(job))
        return raisedLimit;
    return baseLimit;
}

bool ScreenStepRequest::hasPendingStep(const QUuid& job) const
{
    return (m_current && m_current->jobID == job)
           || std::any_of(m_queued.cbegin(), m_queued.cend(), [&](const Item& item) { return item.jobID == job; });
}

void ScreenStepRequest::request(const Job& job, const QString& ask, const QString& why)
{
    if (hasPendingStep(job.id) || m_queued.size() >= queueLimit)
        return;
    const std::optional<int> stored = m_hooks.storedCount ? m_hooks.storedCount(job.id) : std::nullopt;
    const int count = std::max(job.screenStepsRequested + 1, stored.value_or(0));
    const int limit = stepLimit(job.id, count);
    Item item{QUuid::createUuid(),
              job.id,
              Graphemes::left(job.title, titleLimit),
              Graphemes::left(collapseWhitespace(ask), textLimit),
              Graphemes::left(collapseWhitespace(why), textLimit),
              std::min(limit, std::max(count, 1)),
              limit};
    if (item.ask.isEmpty())
        return;
    if (m_current) {
        m_queued.append(item);
        return;
    }
    m_current = item;
    present();
}

void ScreenStepRequest::present()
{
    if (!m_current)
        return;
    if (!m_allowance.covers(m_current->jobID, now()) || !canDoIt() || isRiskyScreenStep(m_current->ask)) {
        showCard(false);
        return;
    }
    showCard(true);
    diagnosticLog(QStringLiteral("screen step %1 of %2: doing it on a standing yes")
                      .arg(m_current->number)
                      .arg(m_current->limit));
    perform(true);
}

void ScreenStepRequest::showCard(bool quiet)
{
    Q_EMIT changed();
    if (hookFilled(bool(m_hooks.showCard), "jobs: a screen step", "show card"))
        m_hooks.showCard(quiet);
}

void ScreenStepRequest::perform(bool automatic)
{
    const ScreenStepRunner& runner = screenStepRunner();
    if (!runner || m_working || !m_current)
        return;
    m_working = true;
    m_auto = automatic;
    const Item item = *m_current;
    const bool wasCovered = m_allowance.covers(item.jobID, now());
    if (wasCovered)
        m_raised.insert(item.jobID);
    Q_EMIT changed();
    QPointer<ScreenStepRequest> self(this);
    // The agent wrote the step's text: every step confirms risky actions.
    runner(item.ask, true, [self, item, wasCovered](bool ok, const QString& message) {
        if (self)
            self->stepFinished(ok, message, item, wasCovered);
    });
}

void ScreenStepRequest::stepFinished(bool ok, const QString& message, const Item& item, bool wasCovered)
{
    if (!m_current || m_current->id != item.id)
        return;
    m_working = false;
    m_auto = false;
    if (!ok && !m_allowance.isEmpty()) {
        m_allowance = {};
        diagnosticLog(QStringLiteral("screen steps: standing yes ended, a step didn't finish"));
    }
    const QString cut = Graphemes::left(message, messageLimit);
    QString outcome;
    if (!ok) {
        outcome = QStringLiteral("not done, Vimsel stopped: ") + cut;
    } else {
        outcome = QStringLiteral("done by Vimsel (") + cut + u')';
        if (wasCovered)
            outcome += QStringLiteral("; the user allowed screen steps, so you may ask for up to %1 in this job, "
                                      "still one at a time")
                           .arg(raisedLimit);
    }
    deliver(outcome);
}

void ScreenStepRequest::deliver(const QString& outcome)
{
    if (!m_current)
        return;
    m_lastOutcome = outcome;
    const Item item = *m_current;
    if (m_hooks.deliver && m_hooks.deliver(item.jobID, outcome, item.ask)) {
        advance();
        return;
    }
    m_failed = true;
    showCard(false);
}

void ScreenStepRequest::advance()
{
    m_waitingForUser = false;
    m_failed = false;
    m_lastOutcome.reset();
    if (!m_queued.isEmpty()) {
        m_current = m_queued.takeFirst();
        present();
        return;
    }
    m_current.reset();
    Q_EMIT changed();
    if (hookFilled(bool(m_hooks.hideCard), "jobs: a screen step", "hide card"))
        m_hooks.hideCard();
}

void ScreenStepRequest::withdraw(const QUuid& job)
{
    m_queued.removeIf([&](const Item& item) { return item.jobID == job; });
    if (m_current && m_current->jobID == job && !m_working)
        advance();
    else
        Q_EMIT changed();
}

void ScreenStepRequest::doIt()
{
    if (m_current && !m_working)
        perform(false);
}

void ScreenStepRequest::allow(Scope scope)
{
    if (!m_current || m_working || !canDoIt())
        return;
    if (scope == Scope::halfHour)
        m_allowance.until = now() + halfHourSeconds;
    else
        m_allowance.jobs.insert(m_current->jobID);
    diagnosticLog(QStringLiteral("screen steps allowed ")
                  + (scope == Scope::halfHour ? QStringLiteral("for 30 minutes") : QStringLiteral("for this job")));
    perform(false);
}

void ScreenStepRequest::userWillDoIt()
{
    if (!m_current)
        return;
    m_waitingForUser = true;
    m_failed = false;
    Q_EMIT changed();
}

void ScreenStepRequest::userDidIt()
{
    if (m_current)
        deliver(QStringLiteral("done by the user"));
}

void ScreenStepRequest::skip()
{
    if (m_current)
        deliver(QStringLiteral("skipped"));
}

void ScreenStepRequest::resend()
{
    if (m_current && m_lastOutcome)
        deliver(*m_lastOutcome);
}

void ScreenStepRequest::openSettings()
{
    if (hookFilled(bool(m_hooks.openSettings), "jobs: a screen step", "open settings"))
        m_hooks.openSettings();
}

} // namespace vimsel
