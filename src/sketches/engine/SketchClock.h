#pragma once

#include <QtGlobal>

#include <functional>

namespace vimsel {

// The animation clock of a sketch engine: monotonic time and a tick every
// 16 ms (the first at once), on the engine's thread.
class SketchClock {
public:
    static constexpr int tickMs = 16;

    virtual ~SketchClock() = default;
    virtual qint64 nanoseconds() const = 0;
    virtual void startTicks(std::function<void()> tick) = 0;
    virtual void stopTicks() = 0;
};

} // namespace vimsel
