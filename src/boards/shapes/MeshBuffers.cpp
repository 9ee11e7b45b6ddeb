#include "boards/shapes/MeshBuffers.h"

#include "boards/shapes/ModelShapes.h"

#include <limits>

namespace vimsel::ModelShapes {

Float3 rotate(Float3 v, Float3 k, float radians)
{
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    return v * c + k.cross(v) * s + k * (k.dot(v) * (1 - c));
}

void MeshBuffers::reserve(std::size_t vertices, std::size_t indexCount)
{
    positions.reserve(vertices);
    normals.reserve(vertices);
    indices.reserve(indexCount);
}

std::uint32_t MeshBuffers::add(Float3 position, Float3 normal)
{
    if (positions.size() >= std::numeric_limits<std::uint32_t>::max()) {
        overflow = true;
        return 0;
    }
    positions.push_back(position);
    normals.push_back(normal);
    return std::uint32_t(positions.size() - 1);
}

void MeshBuffers::orientedTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c)
{
    const Float3 pa = positions[a];
    const Float3 face = (positions[b] - pa).cross(positions[c] - pa);
    const float s = face.dot(normals[a] + normals[b] + normals[c]);
    if (s < 0) {
        indices.insert(indices.end(), {a, c, b});
    } else {
        indices.insert(indices.end(), {a, b, c});
    }
}

void MeshBuffers::flatQuad(Float3 q0, Float3 q1, Float3 q2, Float3 q3)
{
    const Float3 n = normalizedOr((q1 - q0).cross(q2 - q0), {0, 1, 0});
    const std::uint32_t i = add(q0, n);
    add(q1, n);
    add(q2, n);
    add(q3, n);
    orientedTriangle(i, i + 1, i + 2);
    orientedTriangle(i, i + 2, i + 3);
}

std::optional<Mesh> MeshBuffers::finish()
{
    if (overflow)
        return std::nullopt;
    // Inputs near the float range can carry a vertex past it.
    for (std::size_t i = 0; i < positions.size(); ++i) {
        if (!positions[i].isFinite() || !normals[i].isFinite())
            return std::nullopt;
    }
    return makeGeometry(std::move(positions), std::move(normals), std::move(indices));
}

} // namespace vimsel::ModelShapes
