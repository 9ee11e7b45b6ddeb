#pragma once

#include "kit/VectorMath.h"

#include <array>
#include <optional>
#include <vector>

// Planar routines on closed outlines (the last point joins the first),
// x to the right and y up.
namespace vimsel::OutlinePolygon {

// Half the sum of x_i·y_{i+1} − x_{i+1}·y_i: positive counter-clockwise.
float signedArea(const std::vector<Float2>& outline);
// (q − p) × (r − p): positive when r lies left of p → q.
float orient(Float2 p, Float2 q, Float2 r);
// Whether segments a–b and c–d cross or touch, within 1e-7.
bool segmentsIntersect(Float2 a, Float2 b, Float2 c, Float2 d);
// At least 3 points, an area above 1e-8 and no two edges that share no
// vertex crossing or touching.
bool isSimplePolygon(const std::vector<Float2>& outline);
// Ear clipping: n − 2 counter-clockwise triangles of indices into the
// outline, or none.
std::optional<std::vector<std::array<int, 3>>> triangulatePolygon(const std::vector<Float2>& outline);
// Every vertex moved inward by `distance`, mitres limited to 4 times it.
std::vector<Float2> insetPolygon(const std::vector<Float2>& outline, float distance);

} // namespace vimsel::OutlinePolygon
