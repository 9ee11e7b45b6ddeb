#pragma once

#include "platform/Clock.h"

#include <coroutine>
#include <memory>
#include <type_traits>

namespace vimsel {

// Sleeps on a clock the tests can move. GCC 12 destroys a braced awaiter
// in a co_await expression twice: it holds nothing that needs destroying,
// the timer lives in the caller's frame.
struct ClockSleep {
    platform::Clock* clock;
    double seconds;
    std::unique_ptr<platform::Clock::Timer>* timer;

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> caller) { *timer = clock->after(seconds, [caller] { caller.resume(); }); }
    void await_resume() const noexcept {}
};
static_assert(std::is_trivially_destructible_v<ClockSleep>);

} // namespace vimsel
