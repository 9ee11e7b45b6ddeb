#include "sketches/model/SketchGeometry.h"

#include "boards/shapes/ModelShapes.h"

#include <cmath>

namespace vimsel {

std::optional<Mesh> sketchGeometry(const SketchShape& shape, const SketchTessellation& detail)
{
    return std::visit(
        [&detail](const auto& s) -> std::optional<Mesh> {
            using Case = std::decay_t<decltype(s)>;
            if constexpr (std::is_same_v<Case, SketchShape::Box>) {
                return ModelShapes::box(s.size, s.round, detail.boxRound);
            } else if constexpr (std::is_same_v<Case, SketchShape::Sphere>) {
                return ModelShapes::sphere(s.r, detail.sphere);
            } else if constexpr (std::is_same_v<Case, SketchShape::Capsule>) {
                return ModelShapes::capsule(s.r, std::fmax(2 * s.r, s.h), detail.capsuleRadial, detail.capsuleCap);
            } else if constexpr (std::is_same_v<Case, SketchShape::Cylinder>) {
                if (s.inner > 0 || s.round > 0)
                    return ModelShapes::cylinder(s.r, s.r2, s.h, s.inner, s.round);
                return ModelShapes::cone(s.r, s.r2, s.h, detail.cone);
            } else if constexpr (std::is_same_v<Case, SketchShape::Torus>) {
                return ModelShapes::torus(s.ring, s.pipe, detail.torusRing, detail.torusPipe);
            } else if constexpr (std::is_same_v<Case, SketchShape::Blob>) {
                return ModelShapes::blob(s.balls, s.sticks, s.blend, 56);
            } else if constexpr (std::is_same_v<Case, SketchShape::Tube>) {
                return ModelShapes::tube(s.path, s.r, s.r2);
            } else if constexpr (std::is_same_v<Case, SketchShape::Arrow>) {
                return ModelShapes::arrow(s.path, s.r, s.head, s.headR);
            } else if constexpr (std::is_same_v<Case, SketchShape::Lathe>) {
                return ModelShapes::lathe(s.profile, 64);
            } else if constexpr (std::is_same_v<Case, SketchShape::Gear>) {
                return ModelShapes::gear(s.teeth, s.r, s.h, s.hole);
            } else if constexpr (std::is_same_v<Case, SketchShape::Spring>) {
                return ModelShapes::spring(s.r, s.coils, s.h, s.wire);
            } else {
                return ModelShapes::extrude(s.outline, s.depth, s.round);
            }
        },
        shape.value);
}

bool tessellated(const SketchShape& shape)
{
    return std::visit(
        [](const auto& s) {
            using Case = std::decay_t<decltype(s)>;
            if constexpr (std::is_same_v<Case, SketchShape::Cylinder>)
                return s.inner <= 0 && s.round <= 0;
            else
                return std::is_same_v<Case, SketchShape::Sphere> || std::is_same_v<Case, SketchShape::Capsule>
                    || std::is_same_v<Case, SketchShape::Torus>;
        },
        shape.value);
}

} // namespace vimsel
