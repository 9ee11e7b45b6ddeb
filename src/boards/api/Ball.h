#pragma once

#include "kit/VectorMath.h"

namespace vimsel {

// One sphere of a blob.
struct Ball {
    Float3 center;
    float radius = 0;

    bool operator==(const Ball&) const = default;
};

} // namespace vimsel
