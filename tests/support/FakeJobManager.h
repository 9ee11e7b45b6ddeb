#pragma once

#include "jobs/api/JobManager.h"

namespace vimsel::test {

// A job list the test sets; `setJobs` publishes it.
class FakeJobManager final : public JobManager {
public:
    bool hasRunningJobs() const override { return !runningJobs().isEmpty(); }
    bool hasRecentlyFinished() const override { return false; }
    QList<JobSnapshot> jobSnapshots() const override { return list; }
    void setJobs(QList<JobSnapshot> jobs)
    {
        list = std::move(jobs);
        if (onJobsChanged)
            onJobsChanged();
    }
    QList<JobSnapshot> list;
};

} // namespace vimsel::test
