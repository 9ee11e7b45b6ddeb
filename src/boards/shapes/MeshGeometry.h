#pragma once

#include "boards/api/Mesh.h"

#include <QtQuick3D/QQuick3DGeometry>

namespace vimsel {

// A mesh handed to Qt Quick 3D: interleaved 32-bit float positions and
// normals, 32-bit indices, triangles and the mesh's bounds.
class MeshGeometry : public QQuick3DGeometry {
    Q_OBJECT
public:
    static constexpr int vertexStride = 6 * int(sizeof(float));

    explicit MeshGeometry(QQuick3DObject* parent = nullptr);

    void setMesh(const Mesh& mesh);
};

} // namespace vimsel
