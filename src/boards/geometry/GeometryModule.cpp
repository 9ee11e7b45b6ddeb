// The geometry module: the functions of GeometryModule.h over MeshGeometry.

#include "boards/geometry/GeometryModule.h"

#include "boards/shapes/MeshGeometry.h"

#define VIMSEL_GEOMETRY_EXPORT extern "C" __attribute__((visibility("default")))

VIMSEL_GEOMETRY_EXPORT QObject* vimsel_mesh_geometry_new()
{
    return new vimsel::MeshGeometry;
}

VIMSEL_GEOMETRY_EXPORT void vimsel_mesh_geometry_set(QObject* geometry, const vimsel::PackedMesh* mesh)
{
    if (auto* meshGeometry = qobject_cast<vimsel::MeshGeometry*>(geometry); meshGeometry && mesh)
        meshGeometry->setPacked(*mesh);
}
