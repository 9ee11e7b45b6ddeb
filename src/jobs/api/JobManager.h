#pragma once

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
};

} // namespace vimsel
