#pragma once

#include "boards/shapes/PackedMesh.h"

#include <QObject>

// The geometry module's functions (vimsel-geometry.so, made of
// GeometryModule.cpp over Qt Quick 3D). The program opens the module, and Qt
// Quick 3D with its renderer and shader tools, when the first 3-D model is
// made, rather than at launch.
extern "C" {

// A new Qt Quick 3D geometry that draws nothing yet, owned by the caller.
QObject* vimsel_mesh_geometry_new();
// The triangles the geometry draws from now on.
void vimsel_mesh_geometry_set(QObject* geometry, const vimsel::PackedMesh* mesh);
}
