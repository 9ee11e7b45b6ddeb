#include "kit/SpringMotion.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vimsel {

bool SpringMotion::atRest() const
{
    return std::abs(target - value) < 1e-3 && std::abs(velocity) < 1e-3;
}

bool SpringMotion::step(double seconds)
{
    const double period = std::max(response, 0.01);
    const double stiffness = std::pow(2 * std::numbers::pi / period, 2);
    const double friction = 4 * std::numbers::pi * damping / period;
    // Small steps keep the integration stable whatever the frame time.
    const int steps = std::max(1, int(std::ceil(seconds / 0.004)));
    const double dt = seconds / steps;
    for (int i = 0; i < steps; ++i) {
        velocity += (stiffness * (target - value) - friction * velocity) * dt;
        value += velocity * dt;
    }
    if (atRest()) {
        value = target;
        velocity = 0;
        return true;
    }
    return false;
}

} // namespace vimsel
