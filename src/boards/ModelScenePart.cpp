#include "boards/ModelScenePart.h"

#include "boards/geometry/GeometryModule.h"

#include <QGenericMatrix>
#include <QMatrix4x4>

namespace vimsel {

ModelScenePart::ModelScenePart(const Mesh& mesh, const ModelMaterial& material, const QVector3D& shapeScale,
                               QObject* parent)
    : QObject(parent)
    , m_geometry(vimsel_mesh_geometry_new())
    , m_material(material)
    , m_shapeScale(shapeScale)
{
    const PackedMesh packed = PackedMesh::pack(mesh);
    vimsel_mesh_geometry_set(m_geometry.get(), &packed);
}

ModelScenePart::ModelScenePart(const PackedMesh& mesh, const ModelMaterial& material, QObject* parent)
    : QObject(parent)
    , m_geometry(vimsel_mesh_geometry_new())
    , m_material(material)
    , m_shapeScale(1, 1, 1)
{
    vimsel_mesh_geometry_set(m_geometry.get(), &mesh);
}

ModelScenePart::~ModelScenePart() = default;

void ModelScenePart::reshape(const PackedMesh& mesh, const ModelMaterial& material)
{
    vimsel_mesh_geometry_set(m_geometry.get(), &mesh);
    m_material = material;
    Q_EMIT looked();
}

QColor ModelScenePart::baseColor() const
{
    QColor color = m_material.diffuse.toRgb();
    color.setAlphaF(m_material.opacity);
    return color;
}

QVector3D ModelScenePart::emissive() const
{
    if (!m_material.emission.isValid())
        return {};
    const QColor c = m_material.emission.toRgb();
    const QVector3D linear(ModelMaterial::linear(c.redF()), ModelMaterial::linear(c.greenF()),
                           ModelMaterial::linear(c.blueF()));
    return linear * m_material.emissionIntensity;
}

int ModelScenePart::patternKind() const
{
    return m_material.pattern ? ModelMaterial::shaderKind(m_material.pattern->kind) : -1;
}

void ModelScenePart::setPose(const QMatrix4x4& holder)
{
    const QVector3D position = holder.column(3).toVector3D();
    QVector3D scales;
    QMatrix3x3 turn;
    for (int c = 0; c < 3; ++c) {
        const float length = holder.column(c).toVector3D().length();
        scales[c] = length;
        const QVector3D axis = holder.column(c).toVector3D() / (length > 0 ? length : 1);
        turn(0, c) = axis.x();
        turn(1, c) = axis.y();
        turn(2, c) = axis.z();
    }
    const double scale = scales.x();
    const QQuaternion rotation = QQuaternion::fromRotationMatrix(turn);
    if (position == m_position && rotation == m_rotation && scales == m_scales)
        return;
    m_position = position;
    m_rotation = rotation;
    m_scale = scale;
    m_scales = scales;
    Q_EMIT posed();
}

void ModelScenePart::setShown(bool shown)
{
    if (shown == m_shown)
        return;
    m_shown = shown;
    Q_EMIT posed();
}

} // namespace vimsel
