/*
 * Ends a run's pause through one latch, opened by the timer or by stop(), whichever comes first.
 */
#include "onboarding/StoppableRun.h"

#include "platform/Clock.h"

namespace vimsel {

void StoppableRun::stop()
{
    *cancelled = true;
    if (wake)
        wake->open();
}

QCoro::Task<> pauseRun(std::shared_ptr<StoppableRun> run, platform::Clock& clock, double seconds)
{
    if (run->stopped())
        co_return;
    auto latch = std::make_shared<Latch>();
    // Stored before the wait, so a stop() during the pause opens this very latch.
    run->wake = latch;
    const std::unique_ptr<platform::Clock::Timer> timer = clock.after(seconds, [latch] { latch->open(); });
    co_await latch->wait();
}

} // namespace vimsel
