// GUI-thread time per frame of a 300-part sketch turning on its table with
// its labels shown: the sketch stage's own panel, the program run by the
// sandboxed runner, beside a bare View3D of the same meshes (plain
// materials, one turning node) standing in the same studio, in a window of
// the same size, over the same number of frames. The bare view with one
// plain light is printed beside it: against that floor the ratio is the
// studio's look, not our work. On a private Xvfb with the graphics
// stack (llvmpipe) and the threaded render loop:
//
//   build/bench/bench_sketchframes [rounds]
//
// The time per frame is the GUI thread's CPU time plus the synchronisation
// that blocks it (see GuiFrameTime.h). Target: at most 1.3 times the bare view.
// The same sketch without labels, the synchronisations and the stage's own
// step (StagedSketch::advance, timed alone) split what is over it.
//
// Missed, at load 6-35 on 15 cores: 0.47-0.55 ms against 0.20-0.27 ms
// (1.93-2.48 times). Of the 0.25-0.29 ms over the bare view the labels take
// nothing measurable (-0.04 to 0.08 ms between runs), the synchronisation
// of 300 posed parts 0.01-0.03 ms, the stage's step (turn, poses, labels
// placed) 0.005-0.010 ms. The rest is the panel's window, split by a perf
// profile of the GUI thread and by counting its wakeups:
// - its frame pacing (kit/FramePacing), which holds the update request
//   made while the render thread draws and asks again once the frame is
//   swapped: four wakeups of the GUI thread a frame against the bare
//   view's two, about 0.08 ms a frame. Without the hold and the notice of
//   the swap the stage measured 0.42 ms against 0.23 ms (1.79 times), 2.48
//   times with them in the same hour. It stays: without it the GUI thread
//   would wait in the synchronisation for whole frames, 0.4-0.6 s each here.
// - Qt Quick's hover, sent again every frame that changes an item while
//   the pointer rests on the panel (the private server's pointer does):
//   it walks the card's items and hover handlers (the card's own, the tool
//   tips of Save, close and the motion button), 22% of the stage's GUI
//   time a frame, about 0.1 ms. The bare view's window has no hover
//   handler.

#include "FrameTime.h"
#include "GuiFrameTime.h"
#include "ResultLine.h"
#include "MedianTime.h"
#include "SketchPanelBench.h"
#include "StudioFloor.h"

#include "boards/ModelLabels.h"
#include "boards/ModelMaterial.h"
#include "boards/ModelScenePart.h"
#include "kit/BrandFonts.h"
#include "platform/overlay/X11OverlayShaping.h"
#include "sketches/model/SketchGeometry.h"
#include "sketches/stage/SketchStage.h"
#include "store/Preferences.h"

#include <QGuiApplication>
#include <QEventLoop>
#include <QHash>
#include <QPointer>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>
#include <memory>
#include <vector>

Q_IMPORT_QML_PLUGIN(Vimsel_SketchesPlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_BoardsPlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_KitPlugin)

using namespace vimsel;

namespace {

// The check draws a few frames of each side.
const int warmFrames = bench::checking() ? 2 : 10;
const int measuredFrames = bench::checking() ? 8 : 60;
const QRectF display(0, 0, 1512, 982);

// A hundred little towers: a base, a post turned on it and a cap on the
// post, every tenth cap labelled (or none).
QString program(bool labelled = true)
{
    QString text = QStringLiteral("title('Three hundred parts')\n");
    for (int i = 0; i < 100; ++i) {
        const double x = (i % 10 - 4.5) * 0.3, z = (i / 10 - 4.5) * 0.3;
        text += QStringLiteral("var b%1 = box({size: [0.2, 0.08, 0.2], at: [%2, 0, %3], color: '#336699'})\n")
                    .arg(i)
                    .arg(x)
                    .arg(z);
        text += QStringLiteral("var c%1 = cylinder({r: 0.04, h: 0.25, at: [0, 0.16, 0], turn: [0, 0, %2], on: b%1, "
                               "color: '#cc6633', mat: 'metal'})\n")
                    .arg(i)
                    .arg(i % 7 * 3);
        text += QStringLiteral("var s%1 = box({size: [0.1, 0.1, 0.1], at: [0, 0.16, 0], on: c%1, color: '#e0c040'})\n").arg(i);
        if (labelled && i % 10 == 0)
            text += QStringLiteral("label(s%1, 'Cap %1')\n").arg(i);
    }
    return text;
}

struct Frames {
    double ms = 0;
    bool threaded = false;
    // The synchronisation's share, and the wall time per frame.
    double syncMs = 0;
    double wallMs = 0;
    // The stage's window and framing, for the bare view.
    QSize size;
    QVariantMap framing;
    // The GUI thread's time in the stage's own step, per frame.
    double advanceMs = 0;
};

// The stage's panel, built from the program, turning with its labels on
// (or with none).
std::optional<Frames> stageFrames(Preferences& preferences, platform::OverlayShaping& shaping, bool labelled = true)
{
    SketchStage stage(bench::sketchStageServices(preferences, shaping));
    Sketch* sketch = stage.start(QStringLiteral("bench"), QStringLiteral("Bench"), false, display);
    sketch->runtime()->feed(program(labelled));
    bool built = false;
    QEventLoop building;
    sketch->whenBuilt([&] {
        built = true;
        building.quit();
    });
    sketch->finish();
    QTimer::singleShot(60000, &building, &QEventLoop::quit);
    if (!built)
        building.exec();
    StagedSketch* staged = stage.staged(QStringLiteral("bench"));
    if (!built || staged->partCount() != 300 || !staged->turning() || !staged->labelsVisible()) {
        std::printf("the sketch did not build and turn (%d parts)\n", staged->partCount());
        return std::nullopt;
    }
    auto* window = qobject_cast<QQuickWindow*>(stage.panel(QStringLiteral("bench")));
    bench::GuiFrameTime timing(*window);
    // The parts grown and the camera framed.
    bench::settle(1000);
    if (!timing.measure(warmFrames))
        return std::nullopt;
    const std::optional<double> ms = timing.measure(measuredFrames);
    if (!ms || staged->labels().isEmpty() == labelled)
        return std::nullopt;
    Frames frames{*ms, timing.threaded(), timing.syncMs(), timing.wallMs(), window->size(),
                  bench::framingOf(*staged)};
    // The stage's step of a frame alone (the turn, the poses, the labels
    // and the bindings they move), as the panel's frame animation calls it.
    const double start = bench::threadCpuSeconds();
    for (int frame = 0; frame < measuredFrames; ++frame)
        staged->advance(1.0 / 60);
    frames.advanceMs = (bench::threadCpuSeconds() - start) * 1000 / measuredFrames;
    // Closed as the app closes it: hidden once faded, before it goes.
    QPointer<QWindow> closing(window);
    stage.close(QStringLiteral("bench"));
    for (int wait = 0; wait < 100 && closing && closing->isVisible(); ++wait)
        bench::settle(50);
    return frames;
}

const char* bareScene = R"(
import QtQuick
import QtQuick3D
import Vimsel.Boards
Item {
    id: view
    property var parts
    %FRAMING%
    property real angle: 0
    View3D {
        x: 14
        y: 56
        width: parent.width - 28
        height: parent.height - 70
        %LIGHT%
        Node {
            rotation: Quaternion.fromAxisAndAngle(0, 1, 0, angle)
            Repeater3D {
                model: parts
                delegate: Model {
                    required property var modelData
                    geometry: modelData.geometry
                    position: modelData.position
                    rotation: modelData.rotation
                    scale: modelData.scales
                    materials: PrincipledMaterial { baseColor: modelData.baseColor }
                }
            }
        }
        FrameAnimation {
            running: true
            onTriggered: angle += frameTime * 20
        }
    }
}
)";

const char* plainLight = R"(
        environment: SceneEnvironment { backgroundMode: SceneEnvironment.Transparent }
        PerspectiveCamera {
            fieldOfView: 35
            clipNear: 0.01
            position: view.cameraPosition
            rotation: view.cameraRotation
        }
        DirectionalLight {}
)";

// The same meshes where the stage puts them, in a bare View3D turning one
// node, in the studio or with one plain light.
std::optional<Frames> bareFrames(const std::vector<SketchPart>& parts, const Frames& stage, bool studio)
{
    std::vector<std::unique_ptr<ModelScenePart>> shapes;
    QHash<int, QMatrix4x4> worlds;
    QList<QObject*> list;
    for (const SketchPart& part : parts) {
        std::optional<Mesh> mesh = tessellated(part.shape) ? sketchGeometry(part.shape, refinedTessellation)
                                                           : sketchGeometry(part.shape);
        if (!mesh)
            continue;
        const QMatrix4x4 world = (part.parent ? worlds.value(*part.parent) : QMatrix4x4())
            * StagedSketch::localMatrix(part);
        worlds.insert(part.id, world);
        auto shape = std::make_unique<ModelScenePart>(*mesh, ModelMaterial::make(part.material, part.color, {}),
                                                      QVector3D(1, 1, 1));
        shape->setPose(world);
        list << shape.get();
        shapes.push_back(std::move(shape));
    }
    QQmlComponent component(&bench::viewEngine());
    component.setData(bench::bareScene(bareScene, plainLight, studio), QUrl());
    QQuickWindow window;
    window.setFlags(Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
    window.setColor(Qt::transparent);
    window.resize(stage.size);
    QVariantMap properties = stage.framing;
    properties.insert(QStringLiteral("parts"), QVariant::fromValue(list));
    std::unique_ptr<QQuickItem> content(qobject_cast<QQuickItem*>(component.createWithInitialProperties(properties)));
    if (!content) {
        std::printf("the bare view did not load: %s\n", qPrintable(component.errorString()));
        return std::nullopt;
    }
    content->setSize(stage.size);
    content->setParentItem(window.contentItem());
    bench::GuiFrameTime timing(window);
    window.show();
    bench::settle(1000);
    if (!timing.measure(warmFrames)) {
        window.hide();
        return std::nullopt;
    }
    const std::optional<double> ms = timing.measure(measuredFrames);
    // Hidden first: the render thread lets go of the scene before it goes.
    window.hide();
    content.reset();
    if (!ms)
        return std::nullopt;
    return Frames{*ms, timing.threaded(), timing.syncMs(), timing.wallMs(), stage.size, stage.framing};
}

} // namespace

int main(int argc, char** argv)
{
    test::XServer server;
    if (!bench::startGraphicsDisplay(server))
        return 1;
    QGuiApplication app(argc, argv);
    registerInterfaceFonts();
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : bench::runCount(3);

    QTemporaryDir folder;
    Preferences preferences(folder.filePath(QStringLiteral("preferences.ini")));
    preferences.setBool(QLatin1String(ModelLabels::turningKey), true);
    platform::X11OverlayShaping shaping;
    const std::vector<SketchPart> parts = bench::runnerParts(program());
    if (parts.size() != 300) {
        std::printf("the runner gave %zu parts\n", parts.size());
        return 1;
    }

    std::vector<double> stages, bares, plains, unlabelled, stageSyncs, bareSyncs, advances;
    bool threaded = true;
    for (int round = 0; round < rounds; ++round) {
        const std::optional<Frames> stage = stageFrames(preferences, shaping);
        const std::optional<Frames> bare = stage ? bareFrames(parts, *stage, true) : std::nullopt;
        const std::optional<Frames> plain = bare ? bareFrames(parts, *stage, false) : std::nullopt;
        const std::optional<Frames> noLabels = plain ? stageFrames(preferences, shaping, false) : std::nullopt;
        if (!noLabels) {
            std::printf("frames did not come\n");
            return 1;
        }
        threaded = threaded && stage->threaded && bare->threaded && plain->threaded && noLabels->threaded;
        stages.push_back(stage->ms);
        bares.push_back(bare->ms);
        plains.push_back(plain->ms);
        unlabelled.push_back(noLabels->ms);
        stageSyncs.push_back(stage->syncMs);
        bareSyncs.push_back(bare->syncMs);
        advances.push_back(stage->advanceMs);
        std::printf("round %d: stage %.3f ms (sync %.3f, its step %.3f, wall %.0f), without labels %.3f ms (sync %.3f), bare in the "
                    "studio %.3f ms (sync %.3f, wall %.0f), bare with one light %.3f ms (sync %.3f, wall %.0f)\n",
                    round + 1, stage->ms, stage->syncMs, stage->advanceMs, stage->wallMs, noLabels->ms, noLabels->syncMs, bare->ms,
                    bare->syncMs, bare->wallMs, plain->ms, plain->syncMs, plain->wallMs);
    }
    if (!threaded) {
        std::printf("the render loop was not threaded\n");
        return 1;
    }
    const double stage = bench::median(stages), bare = bench::median(bares), plain = bench::median(plains);
    std::printf("GUI-thread time per frame of a turning 300-part sketch %.3f ms, bare View3D in the studio %.3f ms, "
                "ratio %.2f (target <= 1.30); with one light %.3f ms, ratio %.2f\n",
                stage, bare, stage / bare, plain, stage / plain);
    // Where the difference goes: the labels, and the rest split into the
    // synchronisation and the GUI thread's own work.
    const double labels = stage - bench::median(unlabelled);
    const double sync = bench::median(stageSyncs) - bench::median(bareSyncs);
    std::printf("of the %.3f ms over the bare view: labels %.3f ms, synchronisation %.3f ms, the GUI thread's own "
                "work %.3f ms, of which the stage's step %.3f ms a frame\n",
                stage - bare, labels, sync, stage - bare - labels - sync, bench::median(advances));
    bench::printResult("GUI thread per frame of a turning 300-part sketch", stage, bare, bench::Target::ratio(1.3));
    return 0;
}
