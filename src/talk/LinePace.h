#pragma once

#include <functional>
#include <utility>

namespace vimsel {

// Where the speech queue reports its lines (the voice pace that effects and
// music keep time with): queued, started, finished.
struct LinePace {
    std::function<int()> lineQueued;                        // gives the line's generation
    std::function<void(int generation)> lineStarted;
    std::function<void(int generation, bool started)> lineFinished;

    bool isSet() const { return lineQueued && lineStarted && lineFinished; }

    // Reports a new line and wraps its callbacks so that the pace hears of
    // each start and finish before the caller does. A line that finishes
    // without starting is reported as not started.
    std::pair<std::function<void()>, std::function<void()>> wrap(std::function<void()> onStart,
                                                                 std::function<void()> onFinish) const;
};

} // namespace vimsel
