#pragma once

#include "boards/shapes/PackedMesh.h"

#include <QtQuick3D/QQuick3DGeometry>

namespace vimsel {

// A mesh handed to Qt Quick 3D: triangles of the packed mesh's buffers.
class MeshGeometry : public QQuick3DGeometry {
    Q_OBJECT
public:
    explicit MeshGeometry(QQuick3DObject* parent = nullptr);

    void setPacked(const PackedMesh& packed);
    void setMesh(const Mesh& mesh);
};

} // namespace vimsel
