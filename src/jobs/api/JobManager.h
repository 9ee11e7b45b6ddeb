#pragma once

#include "jobs/api/JobSnapshot.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

#include <algorithm>
#include <functional>

namespace vimsel {

// The background jobs as the shell, the notch and the island see them.
class JobManager {
public:
    virtual ~JobManager() = default;
    // A job's progress line, by job id.
    std::function<void(const QUuid& job, const QString& line)> onProgress;
    virtual bool hasRunningJobs() const = 0;
    // Jobs that finished within the last 86,400 s.
    virtual bool hasRecentlyFinished() const = 0;

    // Called after any job changed.
    std::function<void()> onJobsChanged;
    // Every job, in the order of the job list; none where jobs are not built.
    virtual QList<JobSnapshot> jobSnapshots() const { return {}; }
    // The working jobs, in list order.
    QList<JobSnapshot> runningJobs() const
    {
        QList<JobSnapshot> running;
        for (const JobSnapshot& job : jobSnapshots())
            if (job.status == JobSnapshot::Status::working)
                running.append(job);
        return running;
    }
    // Not working and finished within the last 86,400 s, newest first.
    QList<JobSnapshot> recentlyFinished(const QDateTime& now = QDateTime::currentDateTimeUtc()) const
    {
        QList<JobSnapshot> finished;
        for (const JobSnapshot& job : jobSnapshots())
            if (job.status != JobSnapshot::Status::working && job.finishedAt && job.finishedAt->secsTo(now) <= 86400)
                finished.append(job);
        std::stable_sort(finished.begin(), finished.end(),
                         [](const JobSnapshot& a, const JobSnapshot& b) { return *a.finishedAt > *b.finishedAt; });
        return finished;
    }
    // The job's folder; empty for an unknown job.
    virtual QString folder(const QUuid& job) const
    {
        (void)job;
        return {};
    }
    virtual void stopJob(const QUuid& job) { (void)job; }
    virtual void runAgain(const QUuid& job) { (void)job; }
    // Its single valid output, else its "output/" folder.
    virtual void openOutput(const QUuid& job) { (void)job; }
    // Whether the agent program that runs jobs is installed.
    virtual bool agentFound() const { return false; }
};

} // namespace vimsel
