#include "platform/ChildProcess.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QObject>
#include <QProcess>

#include <csignal>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace vimsel::platform {

namespace {

// Everything below runs in the child between fork and exec: system calls
// only, nothing that allocates or locks.

// Marks every descriptor from 3 up close-on-exec rather than closing it:
// QProcess reports a failed exec through one of them, so they close with a
// successful exec only.
void closeFromThreeOnExec()
{
    if (::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) == 0)
        return;
    // Kernels before 5.11.
    rlimit limit{};
    const rlim_t top =
        ::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY ? limit.rlim_cur : 65536;
    for (rlim_t fd = 3; fd < top; ++fd) {
        const int flags = ::fcntl(int(fd), F_GETFD);
        if (flags >= 0 && !(flags & FD_CLOEXEC))
            ::fcntl(int(fd), F_SETFD, flags | FD_CLOEXEC);
    }
}

void leadOwnGroup()
{
    if (::setsid() < 0)
        ::setpgid(0, 0);
}

} // namespace

QString ChildProcess::reaperPath()
{
    const QString beside =
        QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../libexec/vimsel/vimsel-reaper"));
    return QFileInfo(beside).isExecutable() ? beside : QStringLiteral(VIMSEL_BUILT_REAPER);
}

void ChildProcess::prepare(QProcess& process, Death death, Descendants descendants)
{
    const pid_t parent = ::getpid();
    int deathSignal = death == Death::withParent ? SIGKILL : SIGTERM;
    if (descendants == Descendants::kept) {
        process.setArguments(QStringList{process.program()} + process.arguments());
        process.setProgram(reaperPath());
        // Heard by the reaper, which then ends the program's whole tree.
        deathSignal = SIGTERM;
    }
    process.setChildProcessModifier([parent, deathSignal] {
        leadOwnGroup();
        ::prctl(PR_SET_PDEATHSIG, deathSignal);
        // The parent may have gone before the signal was asked for.
        if (::getppid() != parent)
            ::_exit(127);
        closeFromThreeOnExec();
    });
}

bool ChildProcess::startOwned(const QString& program, const QStringList& arguments,
                              std::function<void(bool succeeded)> ended)
{
    return startUnwaited(program, arguments, [](QProcess& process) { prepare(process); }, std::move(ended));
}

bool ChildProcess::startDetached(const QString& program, const QStringList& arguments)
{
    return startUnwaited(program, arguments, [](QProcess& process) {
        process.setChildProcessModifier([] {
            leadOwnGroup();
            closeFromThreeOnExec();
            // The direct child ends at once and the program runs in its own
            // child, which the system adopts. QProcess still learns whether
            // the exec worked: the grandchild holds the report descriptor
            // until then.
            const pid_t grandchild = ::fork();
            if (grandchild > 0)
                ::_exit(0);
        });
    });
}

bool ChildProcess::startUnwaited(const QString& program, const QStringList& arguments,
                                 const std::function<void(QProcess&)>& setUp,
                                 std::function<void(bool succeeded)> ended)
{
    auto* process = new QProcess;
    process->setProgram(program);
    process->setArguments(arguments);
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    setUp(*process);
    if (ended) {
        QObject::connect(process, &QProcess::finished, process, [ended](int code, QProcess::ExitStatus status) {
            ended(status == QProcess::NormalExit && code == 0);
        });
    }
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    process->start();
    if (!process->waitForStarted()) {
        delete process;
        return false;
    }
    return true;
}

} // namespace vimsel::platform
