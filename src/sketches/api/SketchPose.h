#pragma once

#include "kit/VectorMath.h"

#include <QHash>

namespace vimsel {

// Where an animated part is on the newest animation frame.
struct SketchPose {
    // Relative to the part's parent, or the model root.
    Float3 at;
    Float3 turn;
    Float3 scale{1, 1, 1};
    bool visible = true;
    // 0…1
    float glow = 0;

    bool operator==(const SketchPose&) const = default;
};

// Poses by part id.
using SketchPoses = QHash<int, SketchPose>;

} // namespace vimsel
