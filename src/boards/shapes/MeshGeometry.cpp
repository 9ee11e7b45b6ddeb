#include "boards/shapes/MeshGeometry.h"

namespace vimsel {

MeshGeometry::MeshGeometry(QQuick3DObject* parent) : QQuick3DGeometry(parent) {}

void MeshGeometry::setMesh(const Mesh& mesh)
{
    setPacked(PackedMesh::pack(mesh));
}

void MeshGeometry::setPacked(const PackedMesh& packed)
{
    clear();
    setStride(PackedMesh::vertexStride);
    setPrimitiveType(PrimitiveType::Triangles);
    addAttribute(Attribute::PositionSemantic, 0, Attribute::F32Type);
    addAttribute(Attribute::NormalSemantic, 3 * int(sizeof(float)), Attribute::F32Type);
    addAttribute(Attribute::IndexSemantic, 0, Attribute::U32Type);
    setVertexData(packed.vertices);
    setIndexData(packed.indices);
    setBounds(packed.low, packed.high);
    update();
}

} // namespace vimsel
