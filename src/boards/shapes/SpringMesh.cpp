#include "boards/shapes/MeshBuffers.h"
#include "boards/shapes/ModelShapes.h"

#include <algorithm>
#include <cmath>

namespace vimsel::ModelShapes {

std::optional<Mesh> spring(float r, float coils, float h, float wire)
{
    for (const float value : {r, coils, h, wire}) {
        if (!std::isfinite(value) || !(value > 0))
            return std::nullopt;
    }
    if (coils > 40 || r < wire)
        return std::nullopt;
    constexpr int ringSize = 20;
    const int steps = std::max(12, int(std::ceil(28 * coils)));
    const float turning = 2 * floats::pi * coils;

    MeshBuffers mesh;
    mesh.reserve(std::size_t(steps + 1) * ringSize + 2, std::size_t(steps + 1) * ringSize * 6);
    std::vector<Float3> centres, tangents;
    centres.reserve(std::size_t(steps) + 1);
    tangents.reserve(std::size_t(steps) + 1);
    for (int i = 0; i <= steps; ++i) {
        const float s = float(i) / float(steps);
        const float a = turning * s;
        const Float3 centre{r * std::cos(a), h * s - h / 2, r * std::sin(a)};
        const Float3 tangent = normalizedOr({-r * turning * std::sin(a), h, r * turning * std::cos(a)}, {0, 1, 0});
        const Float3 across = normalizedOr({std::cos(a), 0, std::sin(a)}, {1, 0, 0});
        const Float3 side = normalizedOr(tangent.cross(across), {0, 0, 1});
        for (int k = 0; k < ringSize; ++k) {
            const float phi = float(k) * 2 * floats::pi / float(ringSize);
            const Float3 d = normalizedOr(across * std::cos(phi) + side * std::sin(phi), across);
            mesh.add(centre + d * wire, d);
        }
        centres.push_back(centre);
        tangents.push_back(tangent);
    }
    const std::uint32_t startCentre = mesh.add(centres.front(), -tangents.front());
    const std::uint32_t endCentre = mesh.add(centres.back(), tangents.back());
    const auto ring = [](int i, int k) { return std::uint32_t(i * ringSize + k); };
    for (int i = 0; i < steps; ++i) {
        for (int k = 0; k < ringSize; ++k) {
            const int next = (k + 1) % ringSize;
            mesh.orientedTriangle(ring(i, k), ring(i + 1, k), ring(i + 1, next));
            mesh.orientedTriangle(ring(i, k), ring(i + 1, next), ring(i, next));
        }
    }
    for (int k = 0; k < ringSize; ++k) {
        const int next = (k + 1) % ringSize;
        mesh.orientedTriangle(startCentre, ring(0, next), ring(0, k));
        mesh.orientedTriangle(endCentre, ring(steps, k), ring(steps, next));
    }
    return mesh.finish();
}

} // namespace vimsel::ModelShapes
