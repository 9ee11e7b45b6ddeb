#pragma once

#include "platform/calendar/ExpansionBudget.h"

#include <chrono>

namespace vimsel::platform {

// What the expansion of one calendar's events may take.
struct ExpansionLimits {
    // Occurrences kept of one event: the earliest ones in the window.
    int perEvent = 100;
    int total = 10'000;
    // Time one recurring event may take, and the whole read; an event over
    // it is left out.
    std::chrono::nanoseconds perEventTime = std::chrono::milliseconds(20);
    std::chrono::nanoseconds readTime = std::chrono::milliseconds(100);
    ExpansionBudget::Clock clock = &ExpansionBudget::threadCpuTime;
};

} // namespace vimsel::platform
