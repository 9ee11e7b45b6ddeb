#pragma once

namespace vimsel {

// A damped spring moving one value toward its target, given by its
// response (seconds per oscillation) and damping fraction.
struct SpringMotion {
    double response = 0.38;
    double damping = 0.9;
    double value = 0;
    double velocity = 0;
    double target = 0;

    // Advances by `seconds`; true once at rest on the target.
    bool step(double seconds);
    bool atRest() const;
};

} // namespace vimsel
