#pragma once

#include <chrono>
#include <functional>

namespace vimsel::platform {

// Time granted to the expansion of one event, measured on a clock that a
// busy machine does not run faster: the calling thread's CPU time unless
// another clock is given.
class ExpansionBudget {
public:
    using Clock = std::function<std::chrono::nanoseconds()>;

    static std::chrono::nanoseconds threadCpuTime();

    ExpansionBudget(Clock clock, std::chrono::nanoseconds allowed);

    // Whether the time is spent; the clock is read on every 64th call, so
    // that the walks may ask at each step.
    bool spent();

private:
    Clock m_clock;
    std::chrono::nanoseconds m_deadline;
    unsigned m_calls = 0;
    bool m_spent = false;
};

} // namespace vimsel::platform
