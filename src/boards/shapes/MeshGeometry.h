#pragma once

#include "boards/api/Mesh.h"

#include <QByteArray>
#include <QVector3D>
#include <QtQuick3D/QQuick3DGeometry>

namespace vimsel {

// A mesh handed to Qt Quick 3D: interleaved 32-bit float positions and
// normals, 32-bit indices, triangles and the mesh's bounds.
class MeshGeometry : public QQuick3DGeometry {
    Q_OBJECT
public:
    static constexpr int vertexStride = 6 * int(sizeof(float));

    // The buffers as the geometry takes them; made on any thread, shared.
    struct Packed {
        QByteArray vertices;
        QByteArray indices;
        QVector3D low;
        QVector3D high;

        int vertexCount() const { return int(vertices.size() / vertexStride); }
        QVector3D position(int vertex) const;
        QVector3D normal(int vertex) const;
        quint32 index(int at) const;
        int indexCount() const { return int(indices.size() / qsizetype(sizeof(quint32))); }
    };

    explicit MeshGeometry(QQuick3DObject* parent = nullptr);

    static Packed pack(const Mesh& mesh);
    void setPacked(const Packed& packed);
    void setMesh(const Mesh& mesh) { setPacked(pack(mesh)); }
};

} // namespace vimsel
