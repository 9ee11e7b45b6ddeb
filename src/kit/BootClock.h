#pragma once

#include "platform/Clock.h"

namespace vimsel {

// The continuous clock (CLOCK_BOOTTIME) as a Clock: time spent suspended
// counts towards its timers. Main thread.
class BootClock final : public platform::Clock {
public:
    double now() const override;
    std::unique_ptr<Timer> after(double seconds, std::function<void()> work) override;

    static BootClock& shared();
};

} // namespace vimsel
