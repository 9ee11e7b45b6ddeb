#pragma once

#include <functional>
#include <memory>

namespace vimsel::platform {

// Monotonic time and one-shot timers on the caller's (main) thread. Handed
// in so that tests can move time themselves.
class Clock {
public:
    // A pending call; destroying it cancels the call.
    class Timer {
    public:
        virtual ~Timer() = default;
    };

    virtual ~Clock() = default;
    // Seconds since an arbitrary fixed start.
    virtual double now() const = 0;
    // Runs `work` once, `seconds` from now (at once for 0 or less).
    [[nodiscard]] virtual std::unique_ptr<Timer> after(double seconds, std::function<void()> work) = 0;

    // The process-wide clock of the running system.
    static Clock& system();
};

} // namespace vimsel::platform
