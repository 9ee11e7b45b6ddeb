#pragma once

#include "boards/api/Mesh.h"
#include "sketches/api/SketchShape.h"

#include <optional>

namespace vimsel {

// Segment counts of the built-in solids; the stage may pass finer ones.
struct SketchTessellation {
    int boxRound = 5;
    int sphere = 48;
    int capsuleRadial = 36;
    int capsuleCap = 12;
    int cone = 48;
    int torusRing = 64;
    int torusPipe = 20;
};

// The mesh of a part's shape in its own space, or none when the mesh
// builders refuse it (the stage then leaves the part out).
std::optional<Mesh> sketchGeometry(const SketchShape& shape, const SketchTessellation& detail = {});

} // namespace vimsel
