#pragma once

#include "jobs/Job.h"
#include "store/Connector.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace vimsel {

class BackgroundJobs;

// Launches the agent program for a job run: connector check, tool discovery,
// the process and its event stream. The manager has already counted the id
// in its pending launches; the runner takes it with takePendingLaunch() and
// then hands the process over with registerProcess(), or reports
// launchFailed().
class JobRunner {
public:
    struct Launch {
        Job job;
        // The agent program's resolved path.
        QString agentPath;
        QString prompt;
        QList<Connector> connectors;
        // The agent thread to resume.
        std::optional<QString> resume;
    };

    virtual ~JobRunner() = default;
    virtual void launch(BackgroundJobs& manager, Launch launch) = 0;
    // The job's next launch asks for high reasoning effort.
    virtual void askHighEffort(const QUuid& job) = 0;
};

} // namespace vimsel
