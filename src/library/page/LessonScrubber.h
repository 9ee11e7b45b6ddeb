#pragma once

#include <QList>

#include <optional>

namespace vimsel {

// Where the lesson scrubber draws its progress, ticks and knob in a strip
// `width` wide, and which step a drag or an adjustment chooses.
class LessonScrubber {
public:
    static constexpr double knobSize = 16;
    static constexpr double tickWidth = 2;

    // The steps between the two ends: count − 1, at least 1.
    static int span(int count);
    // The progress capsule's width; the knob's centre.
    static double progress(double width, int count, int step);
    // The knob's left edge.
    static double knobX(double width, int count, int step);
    // One tick per step (one at least): its left edge.
    static QList<double> ticks(double width, int count);
    // The step under a drag at `x`; none for fewer than two steps.
    static std::optional<int> stepAt(double x, double width, int count);
    static int increment(int step, int count);
    static int decrement(int step);
};

} // namespace vimsel
