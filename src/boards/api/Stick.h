#pragma once

#include "kit/VectorMath.h"

namespace vimsel {

// One tapered rod of a blob: radius r1 at `from`, r2 at `to`, round ends.
struct Stick {
    Float3 from;
    Float3 to;
    float r1 = 0;
    float r2 = 0;

    bool operator==(const Stick&) const = default;
};

} // namespace vimsel
