#pragma once

#include "kit/Latch.h"

#include <QCoroTask>

#include <memory>

namespace vimsel {

namespace platform {
class Clock;
}

// A scripted run (a tour, a demo) that can be stopped from outside:
// stopping sets `cancelled`, which the lines it speaks take too, and ends
// the pause it is in. Main thread.
struct StoppableRun {
    std::shared_ptr<bool> cancelled = std::make_shared<bool>(false);
    std::shared_ptr<Latch> wake;

    void stop();
    bool stopped() const { return *cancelled; }
};

// Resumes after `seconds` on `clock`, or at once when the run is (or gets)
// stopped.
QCoro::Task<> pauseRun(std::shared_ptr<StoppableRun> run, platform::Clock& clock, double seconds);

} // namespace vimsel
