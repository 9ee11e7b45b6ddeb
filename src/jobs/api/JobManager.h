#pragma once

#include "jobs/api/Job.h"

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
    // Every job, newest first; none where jobs are not built.
    virtual QList<Job> jobs() const { return {}; }
    // The jobs whose status is working, in list order.
    QList<Job> runningJobs() const
    {
        QList<Job> running;
        for (const Job& job : jobs())
            if (job.status == Job::Status::working)
                running.append(job);
        return running;
    }
    // Called after `jobs` changed.
    std::function<void()> onJobsChanged;
};

} // namespace vimsel
