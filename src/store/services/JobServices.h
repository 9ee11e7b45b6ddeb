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

// The process-wide hook through which a job has one step done on screen:
// a task text, whether risky steps need confirmation, and a completion
// (success, message). Empty until the application sets it at launch.
using ScreenStepRunner =
    std::function<void(const QString& task, bool confirmRisky,
                       std::function<void(bool success, const QString& message)> completion)>;
const ScreenStepRunner& screenStepRunner();
void setScreenStepRunner(ScreenStepRunner runner);

} // namespace vimsel
