#include "app/TerminationSignals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vimsel {

namespace {

// The main thread's pair and the watch thread's; a 0 byte on the watch
// pair stops the watch.
int g_pipe[2] = {-1, -1};
int g_watchPipe[2] = {-1, -1};

void onTermination(int signal)
{
    const int saved = errno;
    const char byte = char(signal);
    [[maybe_unused]] ssize_t n = ::write(g_pipe[1], &byte, 1);
    n = ::write(g_watchPipe[1], &byte, 1);
    errno = saved;
}

// Reads the watch pair until `ms` pass: true when told to stop; a
// negative `ms` waits without end.
bool stopWithin(int ms)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        int left = -1;
        if (ms >= 0) {
            left = int(std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count());
            if (left <= 0)
                return false;
        }
        pollfd watched{g_watchPipe[0], POLLIN, 0};
        const int ready = ::poll(&watched, 1, left);
        if (ready < 0 && errno != EINTR)
            return false;
        char byte = 1;
        if (ready > 0 && ::read(g_watchPipe[0], &byte, 1) == 1 && byte == 0)
            return true;
    }
}

[[noreturn]] void end(int signal)
{
    static constexpr char line[] = "vimsel: the main thread did not quit after a termination signal; ending now\n";
    [[maybe_unused]] const ssize_t n = ::write(STDERR_FILENO, line, sizeof line - 1);
    ::_exit(128 + signal);
}

void watch()
{
    // Signals go to the main thread, never here.
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, nullptr);
    for (;;) {
        char byte = 0;
        const ssize_t n = ::read(g_watchPipe[0], &byte, 1);
        if (n < 0 && errno == EINTR)
            continue;
        if (n != 1 || byte == 0)
            return;
        // Counted from the signal, not from when the main thread reads it.
        if (stopWithin(TerminationSignals::quitMs))
            return;
        end(byte);
    }
}

} // namespace

TerminationSignals::TerminationSignals(QObject* parent)
    : QObject(parent)
{
    if (g_pipe[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_pipe) != 0)
        return;
    if (g_watchPipe[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_watchPipe) != 0)
        return;
    ::fcntl(g_pipe[1], F_SETFL, O_NONBLOCK);
    ::fcntl(g_watchPipe[1], F_SETFL, O_NONBLOCK);
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::drain);
    m_watch = std::thread(watch);

    struct sigaction action {};
    action.sa_handler = onTermination;
    sigemptyset(&action.sa_mask);
    // The quit runs on the event loop, so nothing on the main thread may
    // block for long (stored files are opened without blocking). Without
    // SA_RESTART a blocked call would not end sooner: Qt retries
    // interrupted calls.
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

TerminationSignals::~TerminationSignals()
{
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(SIGTERM, &fallback, nullptr);
    sigaction(SIGINT, &fallback, nullptr);
    if (m_watch.joinable()) {
        const char stop = 0;
        [[maybe_unused]] const ssize_t n = ::write(g_watchPipe[1], &stop, 1);
        m_watch.join();
    }
}

void TerminationSignals::drain()
{
    char byte = 0;
    if (::read(g_pipe[0], &byte, 1) == 1)
        Q_EMIT terminationRequested(int(byte));
}

} // namespace vimsel
