#pragma once

#include "boards/api/Mesh.h"
#include "kit/VectorMath.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

namespace vimsel::ModelShapes {

// v / |v| when |v|² is finite and above 1e-16, else the fallback.
inline Float3 normalizedOr(Float3 v, Float3 fallback)
{
    const float squared = v.lengthSquared();
    if (!std::isfinite(squared) || !(squared > 1e-16f))
        return fallback;
    return v / std::sqrt(squared);
}

inline Float2 normalizedOr(Float2 v, Float2 fallback)
{
    const float squared = v.lengthSquared();
    if (!std::isfinite(squared) || !(squared > 1e-16f))
        return fallback;
    return v / std::sqrt(squared);
}

// Rodrigues' rotation of v about the unit axis k.
Float3 rotate(Float3 v, Float3 k, float radians);

// The three arrays a builder fills before handing them to makeGeometry.
struct MeshBuffers {
    std::vector<Float3> positions;
    std::vector<Float3> normals;
    std::vector<std::uint32_t> indices;
    // Set when a vertex would pass the 32-bit index range.
    bool overflow = false;

    void reserve(std::size_t vertices, std::size_t indexCount);
    std::uint32_t vertexCount() const { return std::uint32_t(positions.size()); }
    std::uint32_t add(Float3 position, Float3 normal);
    // Appends (a, b, c), or (a, c, b) when the face turns away from the sum
    // of the three vertex normals.
    void orientedTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c);
    // Four new vertices with the face normal of (q1 − q0) × (q2 − q0), and
    // two oriented triangles; the visible side is the one that cross
    // product points to.
    void flatQuad(Float3 q0, Float3 q1, Float3 q2, Float3 q3);
    std::optional<Mesh> finish();
};

} // namespace vimsel::ModelShapes
