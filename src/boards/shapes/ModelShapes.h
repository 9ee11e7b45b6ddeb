#pragma once

#include "boards/api/Ball.h"
#include "boards/api/Mesh.h"
#include "boards/api/Stick.h"
#include "boards/shapes/PathFrames.h"
#include "kit/VectorMath.h"

#include <cstdint>
#include <optional>
#include <vector>

// The procedural meshes of board models and sketches. Pure functions of
// their arguments, callable from any thread. Bad or oversized input gives
// no mesh and never says why: the caller decides what to show. Meshes are
// y-up; lathes turn about y; gears, extrusions and inflated outlines lie in
// the xy plane with their thickness along z.
namespace vimsel::ModelShapes {

// None without positions, with normals of another length, with fewer than
// 3 indices or with an index past the positions; a trailing incomplete
// triangle is dropped.
std::optional<Mesh> makeGeometry(std::vector<Float3> positions, std::vector<Float3> normals,
                                 std::vector<std::uint32_t> indices);

// Balls and sticks merged by a smooth union of softness `blend` (absent:
// half their mean size) and sampled on a grid of `resolution` cells along
// the longest side (24…96), coarser when the surface gets too dense.
std::optional<Mesh> blob(const std::vector<Ball>& balls, const std::vector<Stick>& sticks,
                         std::optional<float> blend, int resolution);

// The path (2…64 points) smoothed and framed; none when it collapses.
std::optional<PathFrames> pathFrames(const std::vector<Float3>& path);
// A round-ended pipe along the path, radius r at the start and r2 (absent:
// r) at the end.
std::optional<Mesh> tube(const std::vector<Float3>& path, float r, std::optional<float> r2);
// A shaft of radius r ending in a cone `head` long and `headR` wide whose
// tip is the path's last point.
std::optional<Mesh> arrow(const std::vector<Float3>& path, float r, float head, float headR);

// The profile's (radius, y) points turned about y, closed where they touch
// the axis and faced outward.
std::optional<Mesh> lathe(const std::vector<Float2>& profile, int segments);
// A cylinder or cone with a hole of radius `inner` or edges rounded by
// `round`, turned with 64 segments.
std::optional<Mesh> cylinder(float r, float r2, float h, float inner, float round);
// The corner replaced by a 6-point arc of the radius, or the corner alone
// when it cannot be rounded.
std::vector<Float2> roundCorner(Float2 corner, Float2 previous, Float2 next, float radius);

// The outline's interior pushed out `depth` along z, its rim chamfered by
// `round`; a negative round gives the inflated outline with puff
// clamp(−1 − round, 0, 1).
std::optional<Mesh> extrude(const std::vector<Float2>& outline, float depth, float round);

// A toothed plate of 6…80 teeth with an optional centre hole.
std::optional<Mesh> gear(int teeth, float r, float h, float hole);
// A coil of wire about y, `coils` turns (at most 40) over height h.
std::optional<Mesh> spring(float r, float coils, float h, float wire);

// The built-in solids, centred with their axis along y. `segments` are
// per quarter of a rounded edge for the box.
std::optional<Mesh> box(Float3 size, float round, int roundSegments);
std::optional<Mesh> sphere(float r, int segments);
// Total height max(2r, height), as the capsule of a sketch.
std::optional<Mesh> capsule(float r, float height, int radialSegments, int capSegments);
// A cylinder when both radii match, a cone with a top radius of 0.
std::optional<Mesh> cone(float bottomRadius, float topRadius, float height, int radialSegments);
std::optional<Mesh> torus(float ring, float pipe, int ringSegments, int pipeSegments);

} // namespace vimsel::ModelShapes
