#pragma once

#include "boards/BoardMetrics.h"
#include "boards/BoardMotion.h"
#include "boards/ItemLook.h"
#include "boards/ModelLabels.h"
#include "boards/ModelSceneBuilder.h"
#include "boards/OrbitTurntable.h"
#include "boards/api/Mesh.h"
#include "boards/shapes/PackedMesh.h"
#include "platform/Clock.h"
#include "sketches/stage/SketchWarningLog.h"
#include "sketches/api/Sketch.h"
#include "sketches/api/SketchEvent.h"
#include "sketches/api/SketchRuntime.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMatrix4x4>
#include <QPointer>
#include <QQuaternion>
#include <QVector3D>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace vimsel {

class ModelScenePart;
class WrittenTextLook;
class Preferences;
class SerialQueue;
class SketchOffscreen;
class SketchPartList;
class SoundCues;

// One sketch on the stage: its runtime, the parts built on the shared build
// queue and grown in on the GUI thread, the camera framing that follows the
// model, the turntable once built, and the labels its view projects. Frames
// come from its view's frame clock (`advance`); while a view shows it, the
// parts that arrive enter its scene a few per frame, so that a burst of
// parts never holds up the GUI thread or its render thread for long. A
// part whose id comes again changes in place. Main thread, except the
// build jobs, which read only what `m_shared` guards.
class StagedSketch final : public Sketch {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the sketch stage")
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(ItemLook* titleLook READ titleLook CONSTANT)
    Q_PROPERTY(double titleWidth READ titleWidth NOTIFY changed)
    Q_PROPERTY(bool building READ isBuilding NOTIFY changed)
    Q_PROPERTY(int partCount READ partCount NOTIFY changed)
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
    Q_PROPERTY(QString warningTitle READ warningTitle NOTIFY changed)
    Q_PROPERTY(bool turning READ turning NOTIFY changed)
    Q_PROPERTY(QString motionControl READ motionControl NOTIFY changed)
    Q_PROPERTY(QString motionWord READ motionWord NOTIFY changed)
    Q_PROPERTY(QString motionSymbol READ motionSymbol NOTIFY changed)
    Q_PROPERTY(QString motionHelp READ motionHelp NOTIFY changed)
    Q_PROPERTY(bool labelsVisible READ labelsVisible NOTIFY changed)
    Q_PROPERTY(bool saved READ saved NOTIFY changed)
    Q_PROPERTY(bool hover READ hover WRITE setHover NOTIFY changed)
    Q_PROPERTY(QString hint READ hint NOTIFY changed)
    Q_PROPERTY(SketchPartList* partList READ partList CONSTANT)
    Q_PROPERTY(bool animating READ animating NOTIFY animatingChanged)
    Q_PROPERTY(bool panelDrawn READ panelDrawn NOTIFY panelDrawnChanged)
    Q_PROPERTY(bool sceneShown READ sceneShown NOTIFY panelDrawnChanged)
    Q_PROPERTY(QVector3D cameraPosition READ cameraPosition NOTIFY framed)
    Q_PROPERTY(QQuaternion cameraRotation READ cameraRotation NOTIFY framed)
    Q_PROPERTY(double radius READ radius NOTIFY framed)
    Q_PROPERTY(double floorY READ floorY NOTIFY framed)
    Q_PROPERTY(double clipFar READ clipFar NOTIFY framed)
    Q_PROPERTY(double occlusionRadius READ occlusionRadius NOTIFY framed)
    Q_PROPERTY(QMatrix4x4 rootInverse READ rootInverse NOTIFY rootMoved)
    Q_PROPERTY(QVector3D rootPosition READ rootPosition NOTIFY rootMoved)
    Q_PROPERTY(QQuaternion rootRotation READ rootRotation NOTIFY rootMoved)
    Q_PROPERTY(OrbitTurntable* orbit READ orbit CONSTANT)
    Q_PROPERTY(double stageWidth READ stageWidth CONSTANT)
    Q_PROPERTY(double stageHeight READ stageHeight CONSTANT)
    Q_PROPERTY(double sceneHeight READ sceneHeight CONSTANT)

public:
    struct Services {
        std::function<std::unique_ptr<SketchRuntime>(SketchRuntime::Events)> makeRuntime;
        SerialQueue* buildQueue = nullptr;
        platform::Clock* clock = nullptr;
        SoundCues* cues = nullptr;
        Preferences* preferences = nullptr;
        // Files a built sketch in the library, with a picture of its view.
        std::function<void(const StagedSketch&, const std::optional<QImage>& picture)> record;
        std::function<bool()> reduceMotion;
        // The sketch's panel is on screen (sounds play only then).
        std::function<bool()> panelVisible;
        // Draws `renderViews`.
        SketchOffscreen* offscreen = nullptr;
    };
    struct Turntable {
        bool spin = true;
        bool started = false;
        bool animates = false;
        bool reduceMotion = false;
        bool turning = true;
        bool operator==(const Turntable&) const = default;
    };
    struct Bounds {
        QVector3D low;
        QVector3D high;
    };
    // The studio's framing, and where the model root goes to centre the box.
    struct Framing : BuiltModel::Framing {
        QVector3D rootPosition;
    };

    static constexpr int detailBudget = 600'000;
    static constexpr double growSeconds = 0.38;
    static constexpr double reframeSeconds = 0.35;
    static constexpr double framingSeconds = 0.6;
    static constexpr double tickSeconds = 0.15;
    static constexpr double turnSeconds = 18;
    static constexpr double rockSeconds = 5;
    // What enters a shown scene in one frame: at most this many parts and
    // vertices, and always one.
    static constexpr int admitParts = 12;
    static constexpr int admitVertices = 60'000;
    // A shown scene whose frames stopped still takes a slice this often.
    static constexpr double admitSeconds = 0.25;

    StagedSketch(const QString& id, const QString& title, QSizeF stage, Services services, QObject* parent = nullptr);
    ~StagedSketch() override;

    QString id() const override { return m_id; }
    QString title() const override { return m_title; }
    QString question() const override { return m_question; }
    void setQuestion(const QString& question) override { m_question = question; }
    SketchRuntime* runtime() const override { return m_runtime.get(); }
    void setOnFirstPart(std::function<void()> callback) override { m_onFirstPart = std::move(callback); }
    bool isBuilding() const override { return m_building; }
    // Once built and, when it files itself, filed in the library.
    void whenBuilt(std::function<void()> callback) override;
    bool isFinished() const override { return m_finished; }
    bool isClosed() const override { return m_closed; }
    void finish() override;
    QCoro::Task<std::optional<QImage>> renderViews(QString program, QList<double> angles, QSizeF view) override;

    // Writes the program, the model and a picture of the view into a new
    // folder under `documents`, off the GUI thread; the folder, or none
    // when it failed.
    QCoro::Task<std::optional<QString>> save(QString documents, QDateTime now);
    // The scene as its shown view draws it, taken by the view's render
    // thread once the newest parts have grown in; none without a shown view.
    QCoro::Task<std::optional<QImage>> picture();
    // Once only: stops the runtime; later events, builds and callbacks do nothing.
    void close();
    // For pictures: every part at full size and at rest, the camera framed
    // on the model at once.
    void settleForPictures();
    void setTableAngle(double radians);
    bool recordsToLibrary() const { return m_recordsToLibrary; }
    void setRecordsToLibrary(bool records) { m_recordsToLibrary = records; }
    // One runtime event, on the GUI thread.
    void handle(const SketchEvent& event);

    int partCount() const { return m_partCount; }
    int skipped() const { return m_skipped; }
    std::optional<QString> firstSkipped() const { return m_firstSkipped; }
    const Turntable& turntable() const { return m_turntable; }
    bool turning() const { return m_turntable.turning; }
    bool labelsVisible() const { return m_labelsVisible; }
    QString statusText() const;
    QString warningTitle() const;
    // "" (none), "still" (the Reduce Motion note) or "button".
    QString motionControl() const;
    QString motionWord() const;
    QString motionSymbol() const { return m_turntable.turning ? QStringLiteral("pause") : QStringLiteral("play"); }
    // The title as it writes itself in the brand face, and its width.
    ItemLook* titleLook() const;
    double titleWidth() const;
    QString motionHelp() const;
    // The pointer is over the panel.
    bool hover() const { return m_hover; }
    void setHover(bool hover);
    QString hint() const;
    Q_INVOKABLE void toggleMotion();
    Q_INVOKABLE void advance(double seconds);
    Q_INVOKABLE void setViewSize(double width, double height);
    // The panel's scene view, for pictures.
    Q_INVOKABLE void setView(QQuickItem* view);
    // A new panel comes in three frames: Qt's render loop holds up the GUI
    // thread for the whole first, which holds only the card's plain ground;
    // the card's content joins in the second and the 3-D scene in the
    // third, for whose synchronisations alone the GUI thread waits.
    bool panelDrawn() const { return m_panelDrawn; }
    bool sceneShown() const { return m_sceneShown; }
    void setPanelDrawn(bool drawn);
    void setSceneShown(bool shown);
    // The cut plane of a part (none far beyond everything).
    Q_INVOKABLE double cutZFor(QObject* part) const;
    Q_INVOKABLE void requestClose() { Q_EMIT closeRequested(); }
    // The panel's Save: after the build when it is still building.
    Q_INVOKABLE void requestSave() { Q_EMIT saveRequested(); }
    bool saved() const { return m_saved; }
    void setSaved();

    SketchPartList* partList() const { return m_partList; }
    // Something moves or waits to come in: the view asks for frames only then.
    bool animating() const { return m_animating; }
    // Parts built but not yet in the scene.
    int waiting() const { return int(m_waiting.size()); }
    const std::optional<Bounds>& bounds() const { return m_bounds; }
    const Framing& framing() const { return m_framing; }
    QVector3D cameraPosition() const { return m_camera.position; }
    QQuaternion cameraRotation() const { return m_camera.rotation; }
    double radius() const { return m_framing.r; }
    double floorY() const { return m_framing.floorY; }
    double clipFar() const { return m_framing.far; }
    double occlusionRadius() const { return m_framing.occlusionRadius; }
    QMatrix4x4 rootInverse() const { return rootMatrix().inverted(); }
    // The model root's place in the scene: the table's turn after the
    // centring move. The parts' poses are in its space.
    QVector3D rootPosition() const { return rootRotation().rotatedVector(rootOffset()); }
    QQuaternion rootRotation() const;
    OrbitTurntable* orbit() const { return m_orbit; }
    double stageWidth() const { return m_stage.width(); }
    double stageHeight() const { return m_stage.height(); }
    double sceneHeight() const { return m_stage.height() - 70; }
    const QList<ModelLabels::Placed>& labels() const { return m_labels; }
    // The table's turn about the vertical axis, radians.
    double tableAngle() const { return m_tableAngle; }
    // A part's transform in the scene, pivot, turn and scale included.
    std::optional<QMatrix4x4> partWorld(int id) const;

    static Framing frame(const std::optional<Bounds>& bounds);
    static double growScale(double elapsed);
    static QString warningKind(const QString& text);
    static Turntable settle(Turntable now, bool reduce, bool preference, bool animates);
    static bool flat(const std::optional<Bounds>& bounds);
    // A part's transform in its parent's space, by the runtime's own
    // placement: the turn is Rz · Ry · Rx.
    static QMatrix4x4 localMatrix(const SketchPart& part);

Q_SIGNALS:
    void changed();
    void framed();
    void labelsChanged();
    void rootMoved();
    void closeRequested();
    void saveRequested();
    void animatingChanged();
    void panelDrawnChanged();

private:
    struct Node;

    void build(const SketchPart& part);
    void addPart(const SketchPart& part, std::optional<PackedMesh> mesh);
    // Lets the next slice of waiting parts into the scene; all of them
    // while no view shows it.
    void admit();
    void scheduleAdmit();
    void updateAnimating();
    void noteSkipped(const QString& name);
    void addLabel(int part, const QString& text);
    void reframe(bool animated);
    void scheduleReframe();
    void finalize();
    // Files the sketch with its picture, then runs what waited for the build.
    QCoro::Task<> record();
    // Runs what waited for the build, and from now on what asks at once.
    void runBuilt();
    void pose();
    void placeLabels();
    QMatrix4x4 rootMatrix() const;
    QVector3D rootOffset() const;
    // The node's transform in the model root's space.
    QMatrix4x4 inRoot(const Node& node) const;
    QMatrix4x4 worldOf(const Node& node) const;
    double now() const;
    void log(const QString& line) const;

    QString m_id;
    QString m_title;
    QString m_question;
    QSizeF m_stage;
    Services m_services;
    BoardMotion m_motion;
    BoardMetrics m_metrics;
    WrittenTextLook* m_titleLook;
    std::unique_ptr<SketchRuntime> m_runtime;
    OrbitTurntable* m_orbit;
    std::function<void()> m_onFirstPart;
    bool m_hadFirstPart = false;
    bool m_building = true;
    bool m_finished = false;
    bool m_closed = false;
    bool m_recordsToLibrary = true;
    bool m_panelDrawn = true;
    bool m_sceneShown = true;
    bool m_labelsVisible = false;
    bool m_saved = false;
    bool m_hover = false;
    bool m_budgetWarned = false;
    bool m_atRest = false;
    int m_partCount = 0;
    int m_skipped = 0;
    std::optional<QString> m_firstSkipped;
    Turntable m_turntable;
    std::optional<std::vector<std::function<void()>>> m_built{std::vector<std::function<void()>>()};
    std::optional<Bounds> m_bounds;
    Framing m_framing;
    Framing m_framingFrom;
    double m_framingElapsed = framingSeconds;
    double m_lastFramed = -1e9;
    double m_lastTick = -1e9;
    std::unique_ptr<platform::Clock::Timer> m_reframe;
    std::vector<std::unique_ptr<Node>> m_nodes;
    QHash<int, Node*> m_byId;
    SketchPartList* m_partList;
    std::deque<Node*> m_waiting;
    // A view shows the scene and drives its frames.
    bool m_viewed = false;
    bool m_finalizeWhenAdmitted = false;
    bool m_animating = false;
    double m_lastAdvance = 0;
    std::unique_ptr<platform::Clock::Timer> m_admitTimer;
    SketchWarningLog m_warnings;
    QList<std::pair<Node*, QString>> m_labelled;
    QList<ModelLabels::Placed> m_labels;
    OrbitTurntable::Pose m_camera;
    QSizeF m_viewSize;
    double m_tableAngle = 0;
    QMatrix4x4 m_rootShown;
    // What the parts were last placed from: none moves until one of them changes.
    SketchPoses m_posesShown;
    bool m_partsMoved = true;
    double m_tableTime = 0;
    long m_frame = 0;
    QPointer<QQuickItem> m_view;

    // Shared with the build queue.
    struct Shared {
        std::mutex lock;
        bool closedForBuilder = false;
        int triangles = 0;
    };
    std::shared_ptr<Shared> m_shared = std::make_shared<Shared>();
};

} // namespace vimsel
