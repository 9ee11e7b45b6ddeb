#pragma once

#include "sketches/engine/SketchClock.h"

#include <QTimer>

namespace vimsel {

// The runner's animation clock: CLOCK_MONOTONIC and a precise 16 ms timer.
class RunnerClock final : public SketchClock {
public:
    RunnerClock();

    qint64 nanoseconds() const override;
    void startTicks(std::function<void()> tick) override;
    void stopTicks() override;

private:
    QTimer m_timer;
    std::function<void()> m_tick;
};

} // namespace vimsel
