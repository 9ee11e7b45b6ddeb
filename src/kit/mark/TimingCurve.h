#pragma once

namespace vimsel {

// A cubic Bézier easing from (0, 0) to (1, 1) through two control points.
struct TimingCurve {
    double x1 = 0, y1 = 0, x2 = 1, y2 = 1;

    // The eased progress for a linear progress in 0…1 (clamped).
    double value(double progress) const;

    static constexpr TimingCurve linear() { return {0, 0, 1, 1}; }
    static constexpr TimingCurve easeInEaseOut() { return {0.42, 0, 0.58, 1}; }
    static constexpr TimingCurve easeOut() { return {0, 0, 0.58, 1}; }
    // The platform default for implicit pose changes.
    static constexpr TimingCurve standard() { return {0.25, 0.1, 0.25, 1}; }
};

} // namespace vimsel
