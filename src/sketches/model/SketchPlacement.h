#pragma once

#include "kit/VectorMath.h"
#include "sketches/api/SketchPart.h"
#include "sketches/api/SketchShape.h"

#include <optional>

// How a sketch part's numbers place it. A turn (x, y, z) in degrees is the
// rotation Rz(z) · Ry(y) · Rx(x) about the fixed axes.
namespace vimsel::SketchPlacement {

Quat turnQuaternion(Float3 turn);
// The inverse for the same order; at y = ±90° the z turn folds into x.
Float3 turnDegrees(Quat rotation);
// The shortest rotation carrying +Y onto the unit direction.
Quat upToDirection(Float3 direction);
// T(at + pivot) · R · S · T(−pivot).
Mat4 localTransform(const SketchPart& part);
// The shape reflected through the plane where coordinate `axis` is 0.
SketchShape mirrored(const SketchShape& shape, int axis);
// How far the shape reaches from its centre along x, y and z, where known.
std::optional<Float3> halfExtents(const SketchShape& shape);

} // namespace vimsel::SketchPlacement
