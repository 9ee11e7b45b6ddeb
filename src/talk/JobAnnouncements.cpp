/*
 * Drains a queue of finished jobs through delayed flushes, at most one job per flush. m_chain
 * stays true from scheduling a flush until it runs, so enqueue and turnClosed can't start a second
 * chain beside it.
 */
#include "talk/JobAnnouncements.h"

#include "store/DiagnosticLog.h"

#include <QPointer>

namespace vimsel {

JobAnnouncements::JobAnnouncements(Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
{
}

void JobAnnouncements::enqueue(const JobTalk::Job& job)
{
    m_queue.append(job);
    if (!m_chain)
        schedule(0, retryEvery);
}

void JobAnnouncements::turnClosed()
{
    if (!m_queue.isEmpty() && !m_chain)
        schedule(0, 1.5);
}

void JobAnnouncements::schedule(int attempt, double seconds)
{
    m_chain = true;
    QPointer<JobAnnouncements> self(this);
    m_services.after(seconds, [self, attempt] {
        if (self)
            self->flush(attempt);
    });
}

void JobAnnouncements::flush(int attempt)
{
    // Cleared before talkAbout runs, because that hook may put the job back with enqueue, which
    // schedules a flush only when no chain is marked.
    m_chain = false;
    if (m_queue.isEmpty())
        return;
    if (m_services.assistantFree()) {
        const JobTalk::Job job = m_queue.takeFirst();
        if (!m_services.talkAbout(job)) {
            m_services.speakResult(job);
            if (!m_queue.isEmpty())
                schedule(0, retryEvery);
        }
        return;
    }
    // Attempt 58 still schedules 59; at 59 the first job leaves the queue, and those behind it
    // start again from 0.
    if (attempt < lastAttempt) {
        schedule(attempt + 1, retryEvery);
        return;
    }
    const JobTalk::Job job = m_queue.takeFirst();
    if (m_services.speaking())
        diagnosticLog(QStringLiteral("talk: a finished job's line was left to its card (still speaking)"));
    else
        m_services.speakResult(job);
    if (!m_queue.isEmpty())
        schedule(0, retryEvery);
}

} // namespace vimsel
