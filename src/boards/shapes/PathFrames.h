#pragma once

#include "kit/VectorMath.h"

#include <vector>

namespace vimsel {

// A smoothed path with a rotation-minimising frame at each point; all
// lists have one entry per point (at least 2).
struct PathFrames {
    std::vector<Float3> points;
    std::vector<Float3> tangents;
    std::vector<Float3> normals;
    std::vector<Float3> binormals;
    // Arc length from the first point; lengths[0] is 0.
    std::vector<float> lengths;
    float length = 0;
};

} // namespace vimsel
