#pragma once

#include "boards/api/Mesh.h"

#include <QByteArray>
#include <QVector3D>

namespace vimsel {

// A mesh as Qt Quick 3D takes it: interleaved 32-bit float positions and
// normals, 32-bit indices of triangles, and the mesh's bounds. Made on any
// thread, shared.
struct PackedMesh {
    static constexpr int vertexStride = 6 * int(sizeof(float));

    QByteArray vertices;
    QByteArray indices;
    QVector3D low;
    QVector3D high;

    static PackedMesh pack(const Mesh& mesh);

    int vertexCount() const { return int(vertices.size() / vertexStride); }
    QVector3D position(int vertex) const;
    QVector3D normal(int vertex) const;
    quint32 index(int at) const;
    int indexCount() const { return int(indices.size() / qsizetype(sizeof(quint32))); }
};

} // namespace vimsel
