#pragma once

#include "boards/ModelLabels.h"
#include "boards/ModelPlay.h"
#include "boards/ModelSceneBuilder.h"
#include "boards/OrbitTurntable.h"
#include "boards/api/Model3D.h"

#include <QList>
#include <QMatrix4x4>
#include <QPolygonF>
#include <QObject>
#include <QPointer>
#include <QQuaternion>
#include <QSizeF>
#include <QVector3D>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QQuickItem;

namespace vimsel {

class ModelScenePart;

// A model's live scene: built by a worker, grown in part after part, then
// moving, spinning and turned by the user, with its labels projected onto
// the view every other frame. Frames come from its view's frame clock and
// only while something moves. Main thread only.
class ModelScene : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by its model item")
    Q_PROPERTY(QList<QObject*> parts READ parts NOTIFY built)
    Q_PROPERTY(bool arrived READ arrived NOTIFY built)
    Q_PROPERTY(bool empty READ empty NOTIFY built)
    Q_PROPERTY(bool animating READ animating NOTIFY animatingChanged)
    Q_PROPERTY(QVector3D cameraPosition READ cameraPosition NOTIFY cameraMoved)
    Q_PROPERTY(QQuaternion cameraRotation READ cameraRotation NOTIFY cameraMoved)
    // The spin, turning the parts' root node: a spinning model changes this
    // one pose each frame, not every part's.
    Q_PROPERTY(QQuaternion spin READ spin NOTIFY spun)
    Q_PROPERTY(double clipFar READ clipFar NOTIFY built)
    Q_PROPERTY(double occlusionRadius READ occlusionRadius NOTIFY built)
    Q_PROPERTY(double floorY READ floorY NOTIFY built)
    Q_PROPERTY(double radius READ radius NOTIFY built)
    Q_PROPERTY(OrbitTurntable* orbit READ orbit CONSTANT)

public:
    // Runs a job off the GUI thread.
    using Worker = std::function<void(std::function<void()>)>;
    struct Services {
        Worker worker;  // none: the shared build queue
        std::function<bool()> reduceMotion;
    };

    static constexpr double fieldOfView = 35;
    static constexpr double clipNear = 0.01;

    ModelScene(ModelLabels& labels, Services services, QObject* parent = nullptr);
    ~ModelScene() override;

    // An equal model is not built again; a newer load wins over an older.
    void load(const Model3D& model);
    Q_INVOKABLE void advance(double seconds);
    // Advances on each frame of `frames`, its view's FrameAnimation, by a
    // direct connection: a call through the script engine every frame costs
    // the GUI thread more than the advance itself.
    Q_INVOKABLE void followFrames(QObject* frames);

    QList<QObject*> parts() const;
    bool arrived() const { return m_arrived; }
    bool empty() const { return m_arrived && m_parts.empty(); }
    bool animating() const { return m_animating; }
    QVector3D cameraPosition() const { return m_camera.position; }
    QQuaternion cameraRotation() const { return m_camera.rotation; }
    QQuaternion spin() const { return m_spin; }
    double clipFar() const { return m_built.framing.far; }
    double occlusionRadius() const { return m_built.framing.occlusionRadius; }
    double floorY() const { return m_built.framing.floorY; }
    double radius() const { return m_built.framing.r; }
    OrbitTurntable* orbit() const { return m_orbit; }
    QSizeF viewSize() const { return m_viewSize; }
    Q_INVOKABLE void setViewSize(double width, double height);
    // A scene's view holds no 2-D items to hover: hover would only make it
    // pick through every part each frame under a resting pointer.
    Q_INVOKABLE static void refuseHover(QQuickItem* view);
    const ModelPlay* play() const { return m_play.get(); }
    int generation() const { return m_generation; }

    // The point in the scene seen at a place in the view (top left origin);
    // none behind the camera.
    std::optional<QPointF> project(const QVector3D& point) const;
    // The shown parts' outlines in the view (see ModelOutline).
    QList<QPolygonF> outline() const;

Q_SIGNALS:
    void built();
    void animatingChanged();
    void cameraMoved();
    void spun();
    // The parts, the spin, the camera or the view moved: the outline changed.
    void moved();

private Q_SLOTS:
    void advanceFrame();

private:
    void arrive(int generation, std::shared_ptr<BuiltModel> result);
    void pose();
    void placeLabels();
    void updateAnimating();

    ModelLabels& m_labels;
    // The labels may go first (a sibling under the same owner).
    QPointer<ModelLabels> m_labelsAlive;
    Services m_services;
    OrbitTurntable* m_orbit;
    std::optional<Model3D> m_model;
    int m_generation = 0;
    bool m_arrived = false;
    BuiltModel m_built;
    std::vector<std::unique_ptr<ModelScenePart>> m_parts;
    std::unique_ptr<ModelPlay> m_play;
    OrbitTurntable::Pose m_camera;
    QQuaternion m_spin;
    // What a part's pose comes from besides the build: what its play moved,
    // turned and scaled.
    struct PartPlay {
        QVector3D moved;
        QVector3D turned;
        float scale = 0;
        bool operator==(const PartPlay&) const = default;
    };
    // The parts were last placed from these.
    std::vector<PartPlay> m_played;
    QSizeF m_viewSize;
    QPointer<QObject> m_frames;
    QMetaObject::Connection m_following;
    long m_frame = 0;
    bool m_animating = false;
};

} // namespace vimsel
