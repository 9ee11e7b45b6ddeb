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

// The finer counts a part is drawn with once the detail budget has counted
// its plain mesh.
inline constexpr SketchTessellation refinedTessellation{5, 64, 48, 16, 64, 80, 28};

// The mesh of a part's shape in its own space, or none when the mesh
// builders refuse it (the stage then leaves the part out).
std::optional<Mesh> sketchGeometry(const SketchShape& shape, const SketchTessellation& detail = {});

// Whether the segment counts change the shape's mesh at all.
bool tessellated(const SketchShape& shape);

} // namespace vimsel
