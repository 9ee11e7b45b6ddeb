#include "boards/shapes/MeshGeometry.h"

#include <QVector3D>

#include <cstring>

namespace vimsel {

MeshGeometry::MeshGeometry(QQuick3DObject* parent) : QQuick3DGeometry(parent) {}

void MeshGeometry::setMesh(const Mesh& mesh)
{
    const std::size_t count = mesh.positions.size();
    QByteArray vertices(qsizetype(count) * vertexStride, Qt::Uninitialized);
    auto* out = reinterpret_cast<float*>(vertices.data());
    Mesh::Bounds box{mesh.positions.front(), mesh.positions.front()};
    for (std::size_t i = 0; i < count; ++i) {
        const Float3 p = mesh.positions[i];
        const Float3 n = mesh.normals[i];
        out[0] = p.x;
        out[1] = p.y;
        out[2] = p.z;
        out[3] = n.x;
        out[4] = n.y;
        out[5] = n.z;
        out += 6;
        box.low = Float3::min(box.low, p);
        box.high = Float3::max(box.high, p);
    }
    QByteArray indices(qsizetype(mesh.indices.size() * sizeof(std::uint32_t)), Qt::Uninitialized);
    std::memcpy(indices.data(), mesh.indices.data(), std::size_t(indices.size()));

    clear();
    setStride(vertexStride);
    setPrimitiveType(PrimitiveType::Triangles);
    addAttribute(Attribute::PositionSemantic, 0, Attribute::F32Type);
    addAttribute(Attribute::NormalSemantic, 3 * int(sizeof(float)), Attribute::F32Type);
    addAttribute(Attribute::IndexSemantic, 0, Attribute::U32Type);
    setVertexData(vertices);
    setIndexData(indices);
    setBounds(QVector3D(box.low.x, box.low.y, box.low.z), QVector3D(box.high.x, box.high.y, box.high.z));
    update();
}

} // namespace vimsel
