/*
 * Measures the time one event's expansion may take: the deadline is fixed at construction, and
 * callers poll spent() as they go.
 */
#include "platform/calendar/ExpansionBudget.h"

#include <ctime>
#include <utility>

namespace vimsel::platform {

std::chrono::nanoseconds ExpansionBudget::threadCpuTime()
{
    timespec now {};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

// Relies on m_clock being declared before m_deadline, since the deadline is read from it.
ExpansionBudget::ExpansionBudget(Clock clock, std::chrono::nanoseconds allowed)
    : m_clock(std::move(clock))
    , m_deadline(m_clock() + allowed)
{
}

bool ExpansionBudget::spent()
{
    if (!m_spent && ++m_calls % 64 == 0)
        m_spent = m_clock() >= m_deadline;
    return m_spent;
}

} // namespace vimsel::platform
