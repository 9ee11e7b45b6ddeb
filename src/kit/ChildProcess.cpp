#include "kit/ChildProcess.h"

#include <QProcess>

#include <csignal>
#include <linux/close_range.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace vimsel {

void prepareChildProcess(QProcess& process)
{
    const pid_t parent = ::getpid();
    // Runs in the child between fork and exec: async-signal-safe calls only.
    process.setChildProcessModifier([parent] {
        ::setsid();
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent)
            ::_exit(127);
        // Close-on-exec rather than closed, so that Qt can still report a
        // failed exec through its own pipe.
        ::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
    });
}

} // namespace vimsel
