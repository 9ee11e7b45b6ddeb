/*
 * Runs an epoll loop on a thread of its own: each round of run() handles descriptor events, then
 * due timers, then the work left by later(). Other threads hand work in with post(), through a
 * queue under m_mutex and an eventfd that wakes the loop. Watches, timers and later() work have no
 * lock, so once the loop runs they belong to its thread. start() must have succeeded before
 * anything is watched or posted.
 */
#include "server/ServerLoop.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <pthread.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace vimsel {

namespace {

// The token of the wake-up descriptor's events.
constexpr quint64 wakeToken = 0;
constexpr int eventsAtOnce = 256;

} // namespace

ServerLoop::ServerLoop() = default;

ServerLoop::~ServerLoop()
{
    if (m_thread.joinable()) {
        {
            const std::lock_guard lock(m_mutex);
            m_quit = true;
        }
        // Written directly, since post() skips the wake-up when work is already queued. The
        // descriptors are closed only after the join, as run() uses them until then.
        const std::uint64_t one = 1;
        (void)!::write(m_wake, &one, sizeof(one));
        m_thread.join();
    }
    if (m_wake >= 0)
        ::close(m_wake);
    if (m_epoll >= 0)
        ::close(m_epoll);
}

bool ServerLoop::start(const char* name)
{
    if (m_thread.joinable())
        return true;
    m_epoll = ::epoll_create1(EPOLL_CLOEXEC);
    m_wake = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.u64 = wakeToken;
    if (m_epoll < 0 || m_wake < 0 || ::epoll_ctl(m_epoll, EPOLL_CTL_ADD, m_wake, &event) != 0) {
        // Tried again from the start by a later call.
        for (int* fd : {&m_epoll, &m_wake}) {
            if (*fd >= 0)
                ::close(*fd);
            *fd = -1;
        }
        return false;
    }
    m_thread = std::thread([this] { run(); });
    ::pthread_setname_np(m_thread.native_handle(), name);
    return true;
}

void ServerLoop::post(std::function<void()> work)
{
    {
        const std::lock_guard lock(m_mutex);
        m_posted.push_back(std::move(work));
        // A wake-up is already on its way.
        if (m_posted.size() > 1)
            return;
    }
    const std::uint64_t one = 1;
    (void)!::write(m_wake, &one, sizeof(one));
}

// Must not be called on the loop's own thread, which would then wait for work only it can run. The
// captured locals outlive the work because the wait ends after it.
void ServerLoop::invoke(const std::function<void()>& work)
{
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    post([&] {
        work();
        // Notified under the lock, so the waiter cannot return and destroy `done` while it is
        // still in use here.
        const std::lock_guard lock(mutex);
        finished = true;
        done.notify_one();
    });
    std::unique_lock lock(mutex);
    done.wait(lock, [&] { return finished; });
}

void ServerLoop::watch(int fd, Events events, Watcher watcher)
{
    const quint64 token = m_nextToken++;
    epoll_event event{};
    event.events = events;
    event.data.u64 = token;
    // A descriptor epoll refuses, such as one already watched, leaves the maps as they were, and
    // the caller is not told.
    if (::epoll_ctl(m_epoll, EPOLL_CTL_ADD, fd, &event) != 0)
        return;
    m_watches.emplace(token, Watch{fd, std::move(watcher)});
    m_tokenOf[fd] = token;
}

void ServerLoop::change(int fd, Events events)
{
    const auto found = m_tokenOf.find(fd);
    if (found == m_tokenOf.end())
        return;
    epoll_event event{};
    event.events = events;
    event.data.u64 = found->second;
    ::epoll_ctl(m_epoll, EPOLL_CTL_MOD, fd, &event);
}

void ServerLoop::unwatch(int fd)
{
    // forget() does not touch epoll, so the descriptor is taken out there first.
    if (m_tokenOf.contains(fd))
        ::epoll_ctl(m_epoll, EPOLL_CTL_DEL, fd, nullptr);
    forget(fd);
}

void ServerLoop::forget(int fd)
{
    // Events of this batch for the token are dropped; a later descriptor
    // of the same number gets a token of its own.
    const auto found = m_tokenOf.find(fd);
    if (found == m_tokenOf.end())
        return;
    m_watches.erase(found->second);
    m_tokenOf.erase(found);
}

quint64 ServerLoop::after(double seconds, std::function<void()> work)
{
    // NaN and infinity become 0 and run at once. The upper bound, about 116 days, keeps the
    // conversion to clock ticks from overflowing.
    const double bounded = std::isfinite(seconds) ? std::clamp(seconds, 0.0, 1.0e7) : 0.0;
    const Clock::time_point at =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(bounded));
    const quint64 id = m_nextToken++;
    // Ordered by time, then by id, so timers due at the same moment run in the order they were
    // set.
    m_timers.emplace(TimerKey{at, id}, std::move(work));
    m_timerAt.emplace(id, at);
    return id;
}

void ServerLoop::cancel(quint64 timer)
{
    // A timer that has run or been cancelled is no longer listed, and its id is not given out
    // again, so a late cancel does nothing.
    const auto found = m_timerAt.find(timer);
    if (found == m_timerAt.end())
        return;
    m_timers.erase(TimerKey{found->second, timer});
    m_timerAt.erase(found);
}

void ServerLoop::later(std::function<void()> work)
{
    m_later.push_back(std::move(work));
}

int ServerLoop::waitMs() const
{
    // -1 makes epoll_wait() wait without limit. Long waits are cut to 2^30 ms, about 12 days, to
    // fit an int; the loop then finds nothing due and waits again.
    if (m_timers.empty())
        return -1;
    const auto left = m_timers.begin()->first.first - Clock::now();
    if (left <= Clock::duration::zero())
        return 0;
    // Rounded up, so that a timer is never woken for early.
    return int(std::min<long long>(std::chrono::ceil<std::chrono::milliseconds>(left).count(), 1 << 30));
}

void ServerLoop::runPosted()
{
    // The counter is cleared before the queue is taken. The other way round, this read could
    // swallow the wake-up of work posted in between, which would then lie there.
    std::uint64_t count = 0;
    (void)!::read(m_wake, &count, sizeof(count));
    std::vector<std::function<void()>> work;
    {
        const std::lock_guard lock(m_mutex);
        // Taken out whole, so that jobs run without the lock and may post() themselves.
        work.swap(m_posted);
        m_stopping = m_quit;
    }
    // Work just taken is dropped unrun when the loop is stopping.
    if (m_stopping)
        return;
    for (std::function<void()>& job : work)
        job();
}

void ServerLoop::runTimers()
{
    // Read once, so a timer that keeps setting itself anew for a later moment waits for the next
    // round and cannot hold up events.
    const Clock::time_point now = Clock::now();
    while (!m_timers.empty() && m_timers.begin()->first.first <= now) {
        auto first = m_timers.begin();
        // Moved out and unlisted before it runs, so the work may set or cancel timers freely.
        std::function<void()> work = std::move(first->second);
        m_timerAt.erase(first->first.second);
        m_timers.erase(first);
        work();
    }
}

void ServerLoop::run()
{
    epoll_event events[eventsAtOnce];
    while (!m_stopping) {
        const int ready = ::epoll_wait(m_epoll, events, eventsAtOnce, waitMs());
        for (int i = 0; i < ready && !m_stopping; ++i) {
            if (events[i].data.u64 == wakeToken) {
                runPosted();
                continue;
            }
            // Looked up for each event, as an earlier watcher in the batch may have unwatched this
            // one.
            const auto found = m_watches.find(events[i].data.u64);
            if (found != m_watches.end()) {
                // Copied: the watcher may unwatch itself.
                const Watcher watcher = found->second.watcher;
                watcher(events[i].events);
            }
        }
        // An interrupted wait just goes round again; other errors end the loop.
        if (ready < 0 && errno != EINTR)
            break;
        if (!m_stopping)
            runTimers();
        // Work left for later may leave more.
        while (!m_later.empty() && !m_stopping) {
            std::vector<std::function<void()>> done;
            // Swapped out, because a job that calls later() would otherwise grow the vector being
            // walked.
            done.swap(m_later);
            for (std::function<void()>& job : done)
                job();
        }
    }
}

} // namespace vimsel
