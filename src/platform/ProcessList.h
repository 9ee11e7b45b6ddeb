#pragma once

#include <QString>

#include <vector>

namespace vimsel::platform {

// The processes running for this user's session. Any thread.
class ProcessList {
public:
    struct Process {
        qint64 pid = 0;
        qint64 parent = 0;
        // The program's file name ("chrome", "zoom"); its short name when
        // the program cannot be read.
        QString name;
        bool operator==(const Process&) const = default;
    };

    virtual ~ProcessList() = default;
    // In the system's order (by process id).
    virtual std::vector<Process> processes() = 0;
};

} // namespace vimsel::platform
