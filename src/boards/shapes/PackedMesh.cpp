#include "boards/shapes/PackedMesh.h"

#include <cstring>

namespace vimsel {

PackedMesh PackedMesh::pack(const Mesh& mesh)
{
    PackedMesh packed;
    const std::size_t count = mesh.positions.size();
    packed.vertices = QByteArray(qsizetype(count) * vertexStride, Qt::Uninitialized);
    auto* out = reinterpret_cast<float*>(packed.vertices.data());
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
    packed.indices = QByteArray(qsizetype(mesh.indices.size() * sizeof(std::uint32_t)), Qt::Uninitialized);
    std::memcpy(packed.indices.data(), mesh.indices.data(), std::size_t(packed.indices.size()));
    packed.low = QVector3D(box.low.x, box.low.y, box.low.z);
    packed.high = QVector3D(box.high.x, box.high.y, box.high.z);
    return packed;
}

QVector3D PackedMesh::position(int vertex) const
{
    float p[3];
    std::memcpy(p, vertices.constData() + qsizetype(vertex) * vertexStride, sizeof p);
    return QVector3D(p[0], p[1], p[2]);
}

QVector3D PackedMesh::normal(int vertex) const
{
    float n[3];
    std::memcpy(n, vertices.constData() + qsizetype(vertex) * vertexStride + qsizetype(sizeof n), sizeof n);
    return QVector3D(n[0], n[1], n[2]);
}

quint32 PackedMesh::index(int at) const
{
    quint32 value = 0;
    std::memcpy(&value, indices.constData() + qsizetype(at) * qsizetype(sizeof value), sizeof value);
    return value;
}

} // namespace vimsel
