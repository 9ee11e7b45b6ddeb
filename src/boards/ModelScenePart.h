#pragma once

#include "boards/ModelSceneBuilder.h"
#include "boards/shapes/PackedMesh.h"

#include <QColor>
#include <QObject>
#include <QQuaternion>
#include <QVector3D>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace vimsel {

// One built part as its 3-D objects read it: the mesh, the material's
// numbers and the holder's pose in the scene, set every frame. A part that
// changes takes its new mesh and material in place, so its objects stay.
class ModelScenePart : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by its scene")
    // A Qt Quick 3D geometry, made by the geometry module; null without it.
    Q_PROPERTY(QObject* geometry READ geometry CONSTANT)
    Q_PROPERTY(QVector3D shapeScale READ shapeScale CONSTANT)
    Q_PROPERTY(QColor baseColor READ baseColor NOTIFY looked)
    Q_PROPERTY(double roughness READ roughness NOTIFY looked)
    Q_PROPERTY(double metalness READ metalness NOTIFY looked)
    Q_PROPERTY(double clearcoat READ clearcoat NOTIFY looked)
    Q_PROPERTY(double clearcoatRoughness READ clearcoatRoughness NOTIFY looked)
    Q_PROPERTY(bool glass READ glass NOTIFY looked)
    Q_PROPERTY(QVector3D emissive READ emissive NOTIFY looked)
    Q_PROPERTY(bool patterned READ patterned NOTIFY looked)
    Q_PROPERTY(int patternKind READ patternKind NOTIFY looked)
    Q_PROPERTY(QVector3D ink READ ink NOTIFY looked)
    Q_PROPERTY(double patternScale READ patternScale NOTIFY looked)
    Q_PROPERTY(double patternAmount READ patternAmount NOTIFY looked)
    Q_PROPERTY(int axisA READ axisA NOTIFY looked)
    Q_PROPERTY(int axisB READ axisB NOTIFY looked)
    Q_PROPERTY(int axisC READ axisC NOTIFY looked)
    Q_PROPERTY(QVector3D position READ position NOTIFY posed)
    Q_PROPERTY(QQuaternion rotation READ rotation NOTIFY posed)
    Q_PROPERTY(double scale READ scale NOTIFY posed)
    Q_PROPERTY(bool shown READ shown NOTIFY posed)
    Q_PROPERTY(QVector3D scales READ scales NOTIFY posed)

public:
    ModelScenePart(const Mesh& mesh, const ModelMaterial& material, const QVector3D& shapeScale,
                   QObject* parent = nullptr);
    ModelScenePart(const PackedMesh& mesh, const ModelMaterial& material, QObject* parent = nullptr);
    ~ModelScenePart() override;

    QObject* geometry() const { return m_geometry.get(); }
    QVector3D shapeScale() const { return m_shapeScale; }
    QColor baseColor() const;
    double roughness() const { return m_material.roughness; }
    double metalness() const { return m_material.metalness; }
    double clearcoat() const { return m_material.clearcoat; }
    double clearcoatRoughness() const { return m_material.clearcoatRoughness; }
    bool glass() const { return m_material.glass; }
    QVector3D emissive() const;
    bool patterned() const { return bool(m_material.pattern); }
    int patternKind() const;
    QVector3D ink() const { return m_material.pattern ? m_material.pattern->ink : QVector3D(); }
    double patternScale() const { return m_material.pattern ? m_material.pattern->scale : 1; }
    double patternAmount() const { return m_material.pattern ? m_material.pattern->amount : 0; }
    int axisA() const { return m_material.pattern ? m_material.pattern->a : 0; }
    int axisB() const { return m_material.pattern ? m_material.pattern->b : 1; }
    int axisC() const { return m_material.pattern ? m_material.pattern->c : 2; }

    QVector3D position() const { return m_position; }
    QQuaternion rotation() const { return m_rotation; }
    double scale() const { return m_scale; }
    // The holder's scale along each of its axes.
    QVector3D scales() const { return m_scales; }
    // The holder's transform in the scene: a turn and a scale per axis.
    void setPose(const QMatrix4x4& holder);
    // A new shape and look for the same part.
    void reshape(const PackedMesh& mesh, const ModelMaterial& material);
    // False while an animation hides the part (or a part it hangs from).
    bool shown() const { return m_shown; }
    void setShown(bool shown);

Q_SIGNALS:
    void posed();
    void looked();

private:
    std::unique_ptr<QObject> m_geometry;
    ModelMaterial m_material;
    QVector3D m_shapeScale;
    QVector3D m_position;
    QQuaternion m_rotation;
    double m_scale = 0.001;
    QVector3D m_scales{0.001f, 0.001f, 0.001f};
    bool m_shown = true;
};

} // namespace vimsel
