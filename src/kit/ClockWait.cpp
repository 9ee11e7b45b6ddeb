#include "kit/ClockWait.h"

#include "kit/Latch.h"

#include <memory>

namespace vimsel {

QCoro::Task<> waitOn(platform::Clock& clock, double seconds)
{
    auto latch = std::make_shared<Latch>();
    const std::unique_ptr<platform::Clock::Timer> timer = clock.after(seconds, [latch] { latch->open(); });
    co_await latch->wait();
}

} // namespace vimsel
