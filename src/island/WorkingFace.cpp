#include "island/WorkingFace.h"

#include <QPointer>

#include <algorithm>

namespace vimsel {

WorkingFace::WorkingFace(platform::Clock& clock, QObject* parent)
    : QObject(parent)
    , m_clock(clock)
{
}

WorkingFace::~WorkingFace() = default;

QString WorkingFace::label(int runningCount)
{
    if (runningCount < 2)
        return QStringLiteral("Working");
    return QString::number(std::min(runningCount, 3)) + QStringLiteral(" working");
}

QList<JobSnapshot> WorkingFace::dialJobs(const QList<JobSnapshot>& jobs)
{
    QList<JobSnapshot> sorted = jobs;
    std::stable_sort(sorted.begin(), sorted.end(), [](const JobSnapshot& a, const JobSnapshot& b) { return a.started < b.started; });
    return sorted.mid(0, 3);
}

void WorkingFace::noteProgress(const QList<JobSnapshot>& jobs)
{
    QList<int> counts;
    for (const JobSnapshot& job : jobs)
        counts.append(job.checklistProgress().first);
    if (m_noted && counts == m_lastCounts)
        return;
    m_noted = true;
    m_lastCounts = counts;
    bool ticked = false;
    for (const JobSnapshot& job : jobs) {
        const int done = job.checklistProgress().first;
        const auto seen = m_seen.constFind(job.id);
        if (seen != m_seen.cend() && *seen < done) {
            m_ticks.insert(job.id, m_clock.now());
            ticked = true;
            QPointer<WorkingFace> self(this);
            const QUuid id = job.id;
            m_untick[id] = m_clock.after(1.3, [self, id] {
                if (!self)
                    return;
                self->m_ticks.remove(id);
                Q_EMIT self->ticksChanged();
            });
        }
        m_seen.insert(job.id, done);
    }
    if (ticked)
        Q_EMIT ticksChanged();
}

WorkingFace::Dial WorkingFace::dial(const JobSnapshot& job, double notch) const
{
    const auto [done, steps] = job.checklistProgress();
    Dial dial;
    dial.job = job.id;
    dial.done = steps < 1 ? 0 : done;
    dial.steps = std::max(steps, 1);
    const auto tick = m_ticks.constFind(job.id);
    dial.tick = tick != m_ticks.cend() && *tick > m_clock.now() - 1.2;
    dial.size = notch > 0 ? 18 : 16;
    return dial;
}

} // namespace vimsel
