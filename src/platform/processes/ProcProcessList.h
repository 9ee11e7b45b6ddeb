#pragma once

#include "platform/ProcessList.h"

#include <QHash>

#include <mutex>

namespace vimsel::platform {

// This user's processes as /proc lists them.
class ProcProcessList final : public ProcessList {
public:
    std::vector<Process> processes() override;

private:
    // What stays true of a process for its life.
    struct Known {
        qint64 parent = 0;
        bool kernel = false;
        bool foreign = false; // another user's
        QString name; // a kernel thread's
    };

    std::mutex m_lock;
    QHash<qint64, Known> m_known;
};

} // namespace vimsel::platform
