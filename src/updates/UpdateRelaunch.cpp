#include "updates/UpdateRelaunch.h"

#include "platform/ChildProcess.h"

#include <cerrno>

#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace vimsel {

namespace {

const QString flag = QStringLiteral("--after-update=");

bool alive(pid_t pid)
{
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

} // namespace

QStringList UpdateRelaunch::arguments(qint64 previousPid)
{
    return {flag + QString::number(previousPid)};
}

bool UpdateRelaunch::launch(const QString& program, const QStringList& arguments)
{
    // Handed over to the desktop: it is meant to outlive us.
    return platform::ChildProcess::startDetached(program, arguments);
}

bool UpdateRelaunch::waitForPrevious(const QStringList& arguments, int timeoutMs)
{
    qint64 previous = 0;
    for (const QString& argument : arguments) {
        if (argument.startsWith(flag))
            previous = argument.mid(flag.size()).toLongLong();
    }
    if (previous <= 1 || previous == ::getpid())
        return false;
    const auto pid = pid_t(previous);
    const int pidfd = int(::syscall(SYS_pidfd_open, pid, 0));
    if (pidfd >= 0) {
        pollfd watch{pidfd, POLLIN, 0};
        while (::poll(&watch, 1, timeoutMs) < 0 && errno == EINTR) {
        }
        ::close(pidfd);
        return true;
    }
    for (int waited = 0; waited < timeoutMs && alive(pid); waited += 50)
        ::usleep(50 * 1000);
    return true;
}

} // namespace vimsel
