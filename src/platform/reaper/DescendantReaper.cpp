#include "platform/reaper/DescendantReaper.h"

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <dirent.h>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace vimsel::platform {

namespace {

constexpr int waitedSignals[] = {SIGCHLD, SIGTERM, SIGINT, SIGHUP};
constexpr std::size_t waitedCount = sizeof waitedSignals / sizeof waitedSignals[0];

// How the reaper ends: as the program ended, or by a stop signal.
struct Ending {
    bool bySignal = false;
    int value = 0;
};

Ending endingOf(int status)
{
    if (WIFEXITED(status))
        return {false, WEXITSTATUS(status)};
    return {true, WIFSIGNALED(status) ? WTERMSIG(status) : SIGKILL};
}

// The parent's id in /proc/<name>/stat beneath the open /proc; -1 when it
// does not read.
pid_t parentOf(int proc, const char* name)
{
    char path[64];
    std::size_t length = 0;
    for (; name[length] != 0 && length < 32; ++length)
        path[length] = name[length];
    const char tail[] = "/stat";
    for (std::size_t i = 0; i < sizeof tail; ++i)
        path[length + i] = tail[i];
    const int fd = ::openat(proc, path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    char stat[1024];
    const ssize_t size = ::read(fd, stat, sizeof stat);
    ::close(fd);
    // The short name may hold blanks and parentheses: ") S ppid" after its
    // last ")".
    ssize_t at = size - 1;
    while (at >= 0 && stat[at] != ')')
        --at;
    at += 4;
    if (at <= 3 || at >= size)
        return -1;
    pid_t parent = 0;
    const ssize_t first = at;
    for (; at < size && stat[at] >= '0' && stat[at] <= '9'; ++at)
        parent = parent * 10 + (stat[at] - '0');
    return at > first ? parent : -1;
}

// Sends `signal` to every child of `self`; -1 without /proc.
int signalChildren(pid_t self, int signal)
{
    const int proc = ::open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (proc < 0)
        return -1;
    int signalled = 0;
    alignas(dirent64) char entries[16384];
    for (ssize_t size; (size = ::getdents64(proc, entries, sizeof entries)) > 0;) {
        for (ssize_t at = 0; at < size;) {
            const auto* entry = reinterpret_cast<const dirent64*>(entries + at);
            at += entry->d_reclen;
            pid_t pid = 0;
            bool number = entry->d_name[0] != 0;
            for (const char* c = entry->d_name; number && *c != 0; ++c) {
                number = *c >= '0' && *c <= '9';
                pid = pid * 10 + (*c - '0');
            }
            if (number && parentOf(proc, entry->d_name) == self && ::kill(pid, signal) == 0)
                ++signalled;
        }
    }
    ::close(proc);
    return signalled;
}

// Kills the children until none is left: the orphans of each one killed
// become children of the reaper, the subreaper, and die in the next round.
void endTree(pid_t self, pid_t program, Ending& ending, bool& programReaped)
{
    for (;;) {
        if (signalChildren(self, SIGKILL) < 0)
            ::kill(-self, SIGKILL);
        int status = 0;
        pid_t reaped = ::waitpid(-1, &status, 0);
        while (reaped > 0) {
            if (reaped == program && !programReaped) {
                ending = endingOf(status);
                programReaped = true;
            }
            reaped = ::waitpid(-1, &status, WNOHANG);
        }
        if (reaped < 0 && errno == ECHILD)
            return;
    }
}

[[noreturn]] void exitAs(const Ending& ending)
{
    if (!ending.bySignal)
        ::_exit(ending.value);
    // A crash passed on, not the reaper's own: no core of it.
    const rlimit none{0, 0};
    ::setrlimit(RLIMIT_CORE, &none);
    struct sigaction plain {};
    plain.sa_handler = SIG_DFL;
    ::sigaction(ending.value, &plain, nullptr);
    sigset_t only;
    ::sigemptyset(&only);
    ::sigaddset(&only, ending.value);
    ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
    ::kill(::getpid(), ending.value);
    ::_exit(128 + ending.value);
}

void closeAll()
{
    if (::close_range(0, ~0U, 0) == 0)
        return;
    rlimit limit{};
    const rlim_t top =
        ::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY ? limit.rlim_cur : 65536;
    for (rlim_t fd = 0; fd < top; ++fd)
        ::close(int(fd));
}

// Reaps every child that has ended; true when none is left.
bool reapEnded(pid_t program, Ending& ending, bool& programReaped)
{
    int status = 0;
    pid_t reaped = 0;
    while ((reaped = ::waitpid(-1, &status, WNOHANG)) > 0) {
        if (reaped == program && !programReaped) {
            ending = endingOf(status);
            programReaped = true;
        }
    }
    return reaped < 0 && errno == ECHILD;
}

// A stop signal came: SIGTERM to the group and every child, also to the
// orphans adopted meanwhile, until nothing is left or `graceMs` passed.
void endGently(pid_t self, pid_t program, const sigset_t& waited, int graceMs, Ending& ending,
               bool& programReaped)
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    const long long deadline = now.tv_sec * 1000LL + now.tv_nsec / 1000000 + graceMs;
    ::kill(-self, SIGTERM);
    for (;;) {
        signalChildren(self, SIGTERM);
        if (reapEnded(program, ending, programReaped))
            return;
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        const long long left = deadline - (now.tv_sec * 1000LL + now.tv_nsec / 1000000);
        if (left <= 0)
            return;
        // Woken by a child's end, else a look now and then for adopted
        // orphans that have not had theirs yet.
        const long long nap = left < 100 ? left : 100;
        const timespec wait{time_t(nap / 1000), long(nap % 1000) * 1000000};
        ::sigtimedwait(&waited, nullptr, &wait);
    }
}

// Waits for the program, reaping the orphans that end before it, until it
// ends or a stop signal comes; then ends what is left, after `graceMs` of
// SIGTERM for a stop.
[[noreturn]] void keep(pid_t self, pid_t program, const sigset_t& waited, int graceMs)
{
    Ending ending;
    bool programReaped = false;
    int stopSignal = 0;
    while (!programReaped && stopSignal == 0) {
        const int signal = ::sigwaitinfo(&waited, nullptr);
        if (signal == SIGCHLD) {
            int status = 0;
            for (pid_t reaped; (reaped = ::waitpid(-1, &status, WNOHANG)) > 0;) {
                if (reaped == program) {
                    ending = endingOf(status);
                    programReaped = true;
                }
            }
        } else if (signal > 0) {
            stopSignal = signal;
        }
    }
    if (stopSignal != 0 && graceMs > 0)
        endGently(self, program, waited, graceMs, ending, programReaped);
    endTree(self, program, ending, programReaped);
    exitAs(stopSignal != 0 ? Ending{true, stopSignal} : ending);
}

} // namespace

int DescendantReaper::run(char* const* command, int graceMs)
{
    if (!command || !command[0])
        return 127;
    // Blocked from the start, so that they wait for sigwaitinfo, and at
    // their default action.
    sigset_t waited;
    ::sigemptyset(&waited);
    for (const int signal : waitedSignals)
        ::sigaddset(&waited, signal);
    sigset_t original;
    ::sigprocmask(SIG_BLOCK, &waited, &original);
    struct sigaction inherited[waitedCount];
    struct sigaction plain {};
    plain.sa_handler = SIG_DFL;
    for (std::size_t i = 0; i < waitedCount; ++i)
        ::sigaction(waitedSignals[i], &plain, &inherited[i]);
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    const pid_t self = ::getpid();
    const pid_t program = ::fork();
    if (program < 0)
        return 127;
    if (program > 0) {
        // Vimsel reads the program's output and its start report until
        // every copy of their descriptors closes: the reaper holds none.
        closeAll();
        keep(self, program, waited, graceMs);
    }
    // The program keeps what it would have had: an ignored signal stays
    // ignored across the exec.
    for (std::size_t i = 0; i < waitedCount; ++i) {
        if (inherited[i].sa_handler == SIG_IGN)
            ::sigaction(waitedSignals[i], &inherited[i], nullptr);
    }
    ::sigprocmask(SIG_SETMASK, &original, nullptr);
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != self)
        ::_exit(127);
    ::execvp(command[0], command);
    ::_exit(127);
}

} // namespace vimsel::platform
