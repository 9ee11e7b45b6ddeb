#include "updates/UpdateRelaunch.h"

#include <QDir>
#include <QProcess>

#include <cerrno>

#include <fcntl.h>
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
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setWorkingDirectory(QDir::homePath());
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    // A session of its own, and every descriptor above the standard three
    // closed at exec. No parent-death signal: it is meant to outlive us.
    process.setChildProcessModifier([] {
        ::setsid();
        const long last = ::sysconf(_SC_OPEN_MAX);
        for (int fd = 3; fd < (last > 0 && last < 65536 ? last : 65536); ++fd) {
            const int flags = ::fcntl(fd, F_GETFD);
            if (flags >= 0)
                ::fcntl(fd, F_SETFD, flags | FD_CLOEXEC);
        }
    });
    return process.startDetached();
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
