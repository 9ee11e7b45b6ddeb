// Each function of the geometry module, defined as a call into the module,
// which loads on the first call of either: lib/vimsel/vimsel-geometry.so
// beside the program, or the build tree's for a program of the build tree.
// Where it cannot be loaded, a geometry is null and setting one does
// nothing.

#include "boards/geometry/GeometryModule.h"

#include "platform/libraries/LoadedFunction.h"
#include "platform/libraries/OwnModule.h"

namespace {

const vimsel::platform::LoadedLibraries& library()
{
    static const auto& libraries = *new vimsel::platform::LoadedLibraries(
        vimsel::platform::ownModulePath("vimsel-geometry.so", VIMSEL_BUILD_TREE, VIMSEL_BUILT_MODULE));
    return libraries;
}

} // namespace

VIMSEL_LOADED_FUNCTION(library, nullptr, QObject*, vimsel_mesh_geometry_new, (), ())
VIMSEL_LOADED_FUNCTION(library, void(), void, vimsel_mesh_geometry_set,
                       (QObject* a0, const vimsel::PackedMesh* a1), (a0, a1))
