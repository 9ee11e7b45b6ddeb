/*
 * Turns a job's step counts into ring geometry, a status mark and an accessibility label in a
 * single call.
 */
#include "island/IslandJobDial.h"

#include <algorithm>

namespace vimsel {

IslandJobDial IslandJobDial::of(int done, int steps, bool tick)
{
    IslandJobDial dial;
    dial.segments = std::clamp(steps, 1, 12);
    dial.filled = std::clamp(done, 0, dial.segments);
    const double length = circumference / dial.segments;
    // Both ends of a segment lose 1.9 of ring length to the gap; from 8 segments up less than 0.6
    // would remain, so the floor keeps a dot visible.
    for (int i = 0; i < dial.segments; ++i)
        dial.arcs.append({(length * i + 1.9) / circumference * 360 - 90,
                          std::max(length - 3.8, 0.6) / circumference * 360});
    // Zero steps still gives one segment, so the steps test keeps a filled ring from passing as
    // finished.
    if (tick || (steps > 0 && dial.filled >= dial.segments)) {
        dial.mark = Mark::check;
        dial.markPoints = {{14.2, 10.2}, {15.9, 12.3}, {19, 7.7}};
    } else {
        dial.markPoints = {{16.5, 4}, {16.5, 16}};
    }
    dial.accessibilityLabel = steps < 1 ? QStringLiteral("Just started")
                                        : QStringLiteral("%1 of %2 steps done").arg(std::min(steps, done)).arg(steps);
    return dial;
}

} // namespace vimsel
