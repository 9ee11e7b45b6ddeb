#include "sketches/engine/SketchWatchdog.h"

#include <QJSEngine>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace vimsel {

namespace {

constexpr std::chrono::milliseconds memoryCheck{2};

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
    {
        std::lock_guard lock(m_lock);
        ++m_generation;
        m_armed = true;
        m_outcome = {};
        m_deadline = std::chrono::steady_clock::now() + limit;
    }
    m_wake.notify_all();
}

SketchWatchdog::Outcome SketchWatchdog::disarm()
{
    std::lock_guard lock(m_lock);
    m_armed = false;
    m_engine.setInterrupted(false);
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
        if (!m_armed || m_outcome.stopped) {
            m_wake.wait(lock);
            continue;
        }
        const std::uint64_t generation = m_generation;
        const auto now = std::chrono::steady_clock::now();
        if (now >= m_deadline || overBudget()) {
            m_outcome = {true, now < m_deadline};
            m_engine.setInterrupted(true);
            continue;
        }
        m_wake.wait_until(lock, std::min(m_deadline, now + memoryCheck),
                          [&] { return m_quit || !m_armed || m_generation != generation; });
    }
}

} // namespace vimsel
