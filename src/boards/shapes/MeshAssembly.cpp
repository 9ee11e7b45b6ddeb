#include "boards/shapes/ModelShapes.h"

namespace vimsel::ModelShapes {

std::optional<Mesh> makeGeometry(std::vector<Float3> positions, std::vector<Float3> normals,
                                 std::vector<std::uint32_t> indices)
{
    if (positions.empty() || positions.size() != normals.size() || indices.size() < 3)
        return std::nullopt;
    indices.resize(indices.size() / 3 * 3);
    // An index past the vertices would read outside the buffers when drawn.
    for (const std::uint32_t index : indices) {
        if (index >= positions.size())
            return std::nullopt;
    }
    Mesh mesh;
    mesh.positions = std::move(positions);
    mesh.normals = std::move(normals);
    mesh.indices = std::move(indices);
    return mesh;
}

} // namespace vimsel::ModelShapes
