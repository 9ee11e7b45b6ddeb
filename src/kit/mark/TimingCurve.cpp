#include "kit/mark/TimingCurve.h"

#include <algorithm>
#include <cmath>

namespace vimsel {

namespace {

double bezier(double a, double b, double s)
{
    // One coordinate of the curve with end points 0 and 1.
    const double u = 1 - s;
    return 3 * u * u * s * a + 3 * u * s * s * b + s * s * s;
}

double bezierSlope(double a, double b, double s)
{
    const double u = 1 - s;
    return 3 * u * u * a + 6 * u * s * (b - a) + 3 * s * s * (1 - b);
}

} // namespace

double TimingCurve::value(double progress) const
{
    const double x = std::clamp(progress, 0.0, 1.0);
    if (x <= 0)
        return 0;
    if (x >= 1)
        return 1;
    // Solve bezier_x(s) = x: Newton steps, then bisection if they stall.
    double s = x;
    for (int i = 0; i < 8; ++i) {
        const double error = bezier(x1, x2, s) - x;
        if (std::abs(error) < 1e-9)
            return bezier(y1, y2, s);
        const double slope = bezierSlope(x1, x2, s);
        if (std::abs(slope) < 1e-7)
            break;
        s = std::clamp(s - error / slope, 0.0, 1.0);
    }
    double lo = 0, hi = 1;
    s = x;
    for (int i = 0; i < 60; ++i) {
        const double current = bezier(x1, x2, s);
        if (std::abs(current - x) < 1e-10)
            break;
        if (current < x)
            lo = s;
        else
            hi = s;
        s = (lo + hi) / 2;
    }
    return bezier(y1, y2, s);
}

} // namespace vimsel
