#include "sketches/engine/SketchWatchdog.h"

#include <QJSEngine>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace vimsel {

namespace {

// How often an armed watchdog looks, and how long it goes on looking
// after the last work before it sleeps until woken.
constexpr std::chrono::milliseconds check{2};
constexpr std::chrono::milliseconds keepLooking{100};

} // namespace

SketchWatchdog::SketchWatchdog(QJSEngine& engine) : m_engine(engine)
{
    // Opened now: the runner's sandbox refuses opens later.
    m_statm = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    m_pageSize = ::sysconf(_SC_PAGESIZE);
    m_thread = std::thread([this] { watch(); });
}

SketchWatchdog::~SketchWatchdog()
{
    {
        std::lock_guard lock(m_lock);
        m_quit = true;
    }
    m_wake.notify_all();
    m_thread.join();
    if (m_statm >= 0)
        ::close(m_statm);
}

void SketchWatchdog::arm(std::chrono::nanoseconds limit)
{
    bool wake = false;
    {
        std::lock_guard lock(m_lock);
        ++m_generation;
        m_armed = true;
        m_outcome = {};
        m_deadline = std::chrono::steady_clock::now() + limit;
        wake = m_idle;
    }
    // A watchdog that still looks every 2 ms needs no wake-up: statements
    // that follow each other quickly cost no thread switch each.
    if (wake)
        m_wake.notify_all();
}

SketchWatchdog::Outcome SketchWatchdog::disarm()
{
    std::lock_guard lock(m_lock);
    m_armed = false;
    m_engine.setInterrupted(false);
    m_lastWork = std::chrono::steady_clock::now();
    return m_outcome;
}

bool SketchWatchdog::overBudget() const
{
    if (m_statm < 0)
        return false;
    char text[128];
    const ssize_t got = ::pread(m_statm, text, sizeof text - 1, 0);
    if (got <= 0)
        return false;
    text[got] = '\0';
    long long size = 0, resident = 0;
    if (std::sscanf(text, "%lld %lld", &size, &resident) != 2)
        return false;
    return resident * m_pageSize > memoryBudget;
}

void SketchWatchdog::watch()
{
    std::unique_lock lock(m_lock);
    while (!m_quit) {
        const auto now = std::chrono::steady_clock::now();
        if (!m_armed || m_outcome.stopped) {
            if (now - m_lastWork < keepLooking) {
                m_wake.wait_until(lock, now + check);
                continue;
            }
            m_idle = true;
            m_wake.wait(lock, [this] { return m_quit || (m_armed && !m_outcome.stopped); });
            m_idle = false;
            continue;
        }
        if (now >= m_deadline || overBudget()) {
            m_outcome = {true, now < m_deadline};
            m_engine.setInterrupted(true);
            continue;
        }
        m_wake.wait_until(lock, std::min(m_deadline, now + check));
    }
}

} // namespace vimsel
