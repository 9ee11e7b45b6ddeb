#pragma once

#include "jobs/api/JobSnapshot.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <functional>

namespace vimsel {

// The background jobs as the shell sees them.
class JobManager {
public:
    virtual ~JobManager() = default;
    // A job's progress line, by job id.
    std::function<void(const QUuid& job, const QString& line)> onProgress;
    virtual bool hasRunningJobs() const = 0;
    // Jobs that finished within the last 86,400 s.
    virtual bool hasRecentlyFinished() const = 0;

    // What the home panel reads and does. Called after any job changes.
    std::function<void()> onJobsChanged;
    // The working jobs, in the order of the job list.
    virtual QList<JobSnapshot> runningJobs() const { return {}; }
    // Not working and finished within the last 86,400 s, newest first.
    virtual QList<JobSnapshot> recentlyFinished() const { return {}; }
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
