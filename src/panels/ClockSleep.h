#pragma once

#include "platform/Clock.h"

#include <coroutine>
#include <memory>

namespace vimsel {

// `co_await ClockSleep{clock, seconds}` resumes on the clock's timer; a
// coroutine destroyed while it waits cancels the timer.
class ClockSleep {
public:
    ClockSleep(platform::Clock& clock, double seconds) : m_clock(clock), m_seconds(seconds) {}

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle)
    {
        m_timer = m_clock.after(m_seconds, [handle] { handle.resume(); });
    }
    void await_resume() noexcept {}

private:
    platform::Clock& m_clock;
    double m_seconds;
    std::unique_ptr<platform::Clock::Timer> m_timer;
};

} // namespace vimsel
