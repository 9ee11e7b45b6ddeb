#pragma once

#include "kit/VectorMath.h"

#include <cstdint>
#include <vector>

namespace vimsel {

// A triangle mesh in its shape's own space: one unit normal per position,
// three indices per triangle. Made only by the mesh builders, which
// guarantee at least one triangle and matching lengths.
struct Mesh {
    std::vector<Float3> positions;
    std::vector<Float3> normals;
    std::vector<std::uint32_t> indices;

    struct Bounds {
        Float3 low;
        Float3 high;
    };
    Bounds bounds() const
    {
        Bounds box{positions.front(), positions.front()};
        for (const Float3& p : positions) {
            box.low = Float3::min(box.low, p);
            box.high = Float3::max(box.high, p);
        }
        return box;
    }
};

} // namespace vimsel
