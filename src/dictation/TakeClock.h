#pragma once

#include <functional>

namespace vimsel {

// The time and the timers of a dictation take. Main thread.
class TakeClock {
public:
    using TimerID = int;

    virtual ~TakeClock() = default;

    // Seconds on a steady clock.
    virtual double now() const = 0;
    // Runs `action` once after `seconds`, unless cancelled first.
    virtual TimerID after(double seconds, std::function<void()> action) = 0;
    virtual void cancel(TimerID timer) = 0;
};

} // namespace vimsel
