#include "sketches/runner/RunnerClock.h"

#include <ctime>

namespace vimsel {

RunnerClock::RunnerClock()
{
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(tickMs);
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
        // A copy: the tick may stop the clock.
        if (const std::function<void()> tick = m_tick)
            tick();
    });
}

qint64 RunnerClock::nanoseconds() const
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

void RunnerClock::startTicks(std::function<void()> tick)
{
    m_tick = std::move(tick);
    m_timer.start();
    QTimer::singleShot(0, &m_timer, [this] {
        if (const std::function<void()> first = m_tick; first && m_timer.isActive())
            first();
    });
}

void RunnerClock::stopTicks()
{
    m_timer.stop();
    m_tick = nullptr;
}

} // namespace vimsel
