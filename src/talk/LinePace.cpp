/*
 * Ties a speech line's two callbacks to one generation number, taken as soon as wrap is called
 * rather than when the line starts. All three hooks must be set, since they are called without a
 * check.
 */
#include "talk/LinePace.h"

#include <memory>

namespace vimsel {

namespace {

// The pace token shared by one line's start and finish.
struct PacedLine {
    int generation = 0;
    bool started = false;
};

} // namespace

std::pair<std::function<void()>, std::function<void()>> LinePace::wrap(std::function<void()> onStart,
                                                                       std::function<void()> onFinish) const
{
    // Shared because both closures need the same started flag, even after being copied into
    // std::function; finish reads what start wrote.
    auto line = std::make_shared<PacedLine>();
    line->generation = lineQueued();
    auto start = [line, started = lineStarted, onStart = std::move(onStart)] {
        line->started = true;
        started(line->generation);
        if (onStart)
            onStart();
    };
    auto finish = [line, finished = lineFinished, onFinish = std::move(onFinish)] {
        finished(line->generation, line->started);
        if (onFinish)
            onFinish();
    };
    return {std::move(start), std::move(finish)};
}

} // namespace vimsel
