// A board's twelve-part model in its live scene view: the load (the build
// off the GUI thread, the parts made, the studio) to the first frame, beside
// the same meshes and materials in a bare View3D standing in the same studio
// (target: at most 1.5 times); and the GUI thread's time per frame while the
// model spins, beside that bare view turned by a NumberAnimation (target: at
// most 1.3 times). The bare view with one plain light is printed beside them:
// against it the ratio is the studio's look, not our work. Then what a new
// model board costs the other windows: from its show (before the panel is
// exposed) until its model is drawn, the longest wait of a click of
// another window of the process (posted by a thread of its own) and the
// GUI thread's longest stall (target: 50 ms), beside a bare View3D's new
// window with the same parts, and an empty new window: what any new window
// costs here.
//
// The spin, missed at load 5-35 on 15 cores: 0.156-0.175 ms against
// 0.107-0.126 ms a frame (1.35-1.51 times; 1.27-1.59 beside one light). Its
// two labels take nothing measurable (0.002-0.018 ms, the same model spun
// without them). Both views wake the GUI thread twice a frame (its update
// request and the synchronisation). A perf profile of the GUI thread split
// what was over the bare view (0.09 ms) before two causes went: placing the
// twelve parts again every frame of the spin (16% of its frame, 0.04 ms;
// they stay put now while the model only spins) and the frame clock's call
// into the scene through the script engine (22%, 0.05 ms; a direct
// connection now). The 0.035-0.044 ms left, not split further, is the
// scene's own step and the spin's binding that turns the root node, beside
// the one property a NumberAnimation writes.
// This round, four full runs at load 10-21: ratios 1.34, 1.48, 1.44 and
// 1.15 (ours 0.1-0.2 ms a frame, the bare view 0.1 ms), the same spread as
// above and the same cause.
// The new board's click, at load 5-35: 16-30 ms (GUI stall 14-24 ms), a
// bare View3D's new window 174-257 ms, an empty new window 1 ms; once in
// eight runs 246 ms (stall 261 ms), when an empty new window also took
// 24 ms.
// Qt Quick 3D draws on OpenGL only, so run under a real X server:
//
//   scripts/with-own-display build/bench/bench_modelitem [runs]

#include "ClickProbe.h"
#include "FirstFrame.h"
#include "FrameTime.h"
#include "GuiHeartbeat.h"
#include "LoopWaits.h"
#include "ResultLine.h"
#include "MedianTime.h"
#include "StudioFloor.h"
#include "ViewEngine.h"

#include "boards/BoardPanels.h"
#include "boards/BoardViewModel.h"
#include "boards/Model3DReader.h"
#include "boards/ModelItemLook.h"
#include "boards/ModelLabels.h"
#include "boards/ModelScene.h"
#include "boards/ModelScenePart.h"
#include "boards/ModelSceneBuilder.h"
#include "platform/overlay/X11OverlayShaping.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

Q_IMPORT_QML_PLUGIN(Vimsel_BoardsPlugin)

using namespace vimsel;

namespace {

// A desk lamp of twelve parts in the six plain shapes and several finishes.
const char* twelveParts = R"({"parts":[
    {"name":"base","shape":"cylinder","size":[0.5,0.08],"color":"grey","material":"metal"},
    {"name":"foot","shape":"box","size":[0.3,0.05,0.3],"position":[0,0.06,0],"color":"black"},
    {"name":"arm","shape":"capsule","size":[0.04,0.7],"position":[0,0.45,0],"rotation":[0,0,20],"color":"orange","material":"glossy"},
    {"name":"joint","shape":"sphere","size":[0.07],"position":[0.12,0.8,0],"color":"grey","material":"metal"},
    {"name":"upper","shape":"capsule","size":[0.035,0.5],"position":[0.3,0.95,0],"rotation":[0,0,-50],"color":"orange","material":"glossy"},
    {"name":"head","shape":"cone","size":[0.22,0.3],"position":[0.52,1.0,0],"rotation":[0,0,140],"color":"red"},
    {"name":"bulb","shape":"sphere","size":[0.08],"position":[0.58,0.92,0],"color":"yellow","material":"glass"},
    {"name":"ring","shape":"torus","size":[0.2,0.02],"position":[0.55,0.95,0],"rotation":[90,0,40],"color":"grey","material":"metal"},
    {"name":"switch","shape":"box","size":[0.06,0.04,0.1],"position":[0.2,0.1,0],"color":"white"},
    {"name":"cable","shape":"cylinder","size":[0.015,0.5],"position":[-0.3,0.04,0],"rotation":[0,0,90],"color":"black","material":"matte"},
    {"name":"plug","shape":"box","size":[0.08,0.06,0.05],"position":[-0.58,0.04,0],"color":"white"},
    {"name":"knob","shape":"sphere","size":[0.03],"position":[0.2,0.14,0],"color":"blue","material":"glossy"}
  ],"labels":{"head":"Shade","base":"Base"},"spin":true})";

// The same parts' meshes and materials, in a bare View3D with a camera
// and its light; `turning` turns them as the scene's spin does.
const char* bareView = R"(
import QtQuick
import QtQuick3D
import Vimsel.Boards
View3D {
    id: view
    required property list<QtObject> parts
    property bool turning: false
    width: 480
    height: 360
    %FRAMING%
    %LIGHT%
    Node {
        NumberAnimation on eulerRotation.y {
            running: view.turning
            from: 0
            to: 360
            duration: 16000
            loops: Animation.Infinite
        }
        Repeater3D {
            model: view.parts
            delegate: Node {
                id: holder
                required property var modelData
                position: modelData.position
                rotation: modelData.rotation
                scale: modelData.scales
                Model {
                    geometry: holder.modelData.geometry
                    scale: holder.modelData.shapeScale
                    materials: PrincipledMaterial {
                        baseColor: holder.modelData.baseColor
                        roughness: holder.modelData.roughness
                        metalness: holder.modelData.metalness
                        clearcoatAmount: holder.modelData.clearcoat
                        emissiveFactor: holder.modelData.emissive
                        cullMode: Material.NoCulling
                    }
                }
            }
        }
    }
}
)";

const char* plainLight = R"(
    environment: SceneEnvironment { backgroundMode: SceneEnvironment.Transparent }
    PerspectiveCamera { position: Qt.vector3d(0, 0.8, 3.2); eulerRotation.x: -12; fieldOfView: 35; clipNear: 0.01 }
    DirectionalLight { eulerRotation.x: -60; eulerRotation.y: 28 }
)";

std::unique_ptr<QQuickItem> make(QQmlComponent& component, const QVariantMap& properties)
{
    std::unique_ptr<QQuickItem> made(qobject_cast<QQuickItem*>(component.createWithInitialProperties(properties)));
    if (!made)
        std::printf("the view did not load: %s\n", qPrintable(component.errorString()));
    return made;
}

// Takes the view out of its window and lets a frame pass before deleting
// it, so the renderer lets go of it first.
void takeDown(QQuickWindow& window, std::unique_ptr<QQuickItem>& view)
{
    if (!view)
        return;
    view->setParentItem(nullptr);
    window.update();
    bench::nextFrame(window, 30000);
    view.reset();
}

// A model scene in the product's view, in a shown window. The views come
// and go in one window each: Qt 6.4's renderer may crash when a window is
// torn down under a View3D.
struct Scene {
    explicit Scene(QQuickWindow& shown) : window(shown) {}
    ~Scene() { takeDown(window, view); }
    QQuickWindow& window;
    ModelLabels labels{nullptr};
    ModelScene scene{labels, {}};
    std::unique_ptr<QQuickItem> view;

    bool load(QQmlComponent& component, const Model3D& model)
    {
        view = make(component, {{QStringLiteral("scene"), QVariant::fromValue(&scene)}});
        if (!view)
            return false;
        view->setSize(window.size());
        view->setParentItem(window.contentItem());
        QSignalSpy built(&scene, &ModelScene::built);
        scene.load(model);
        return built.wait(30000) && bench::nextFrame(window, 30000);
    }
};

// The same parts in the bare view.
struct Bare {
    explicit Bare(QQuickWindow& shown) : window(shown) {}
    ~Bare() { takeDown(window, view); }
    QQuickWindow& window;
    std::vector<std::unique_ptr<ModelScenePart>> parts;
    std::unique_ptr<QQuickItem> view;

    bool show(QQmlComponent& component, const BuiltModel& built, const QVariantMap& framing, bool turning)
    {
        QList<QObject*> list;
        for (const BuiltModel::Part& part : built.parts) {
            parts.push_back(std::make_unique<ModelScenePart>(part.mesh, part.material, part.shapeScale));
            parts.back()->setPose(BuiltModel::holderMatrix(part.position, part.rotation, part.pivot));
            list.append(parts.back().get());
        }
        QVariantMap properties = framing;
        properties.insert(QStringLiteral("parts"), QVariant::fromValue(list));
        properties.insert(QStringLiteral("turning"), turning);
        view = make(component, properties);
        if (!view)
            return false;
        view->setParentItem(window.contentItem());
        return bench::nextFrame(window, 30000);
    }
};

// A new window's first frame that drew `drawn()`, or none within two
// minutes.
bool waitForDrawn(QQuickWindow& window, std::function<bool()> drawn)
{
    QElapsedTimer since;
    since.start();
    const bench::FirstFrame first(window, std::move(drawn), since);
    return bench::waitFor([&first] { return first.came(); }, 120000);
}

struct FirstShow {
    double clickMs = 0;
    double stallMs = 0;
};

// Clicks on `target` and the heartbeat from before `show` runs until the
// new window `drawn` says so and a little after.
template <typename Show>
std::optional<FirstShow> whileShown(bench::ClickTarget& target, Show show)
{
    bench::GuiHeartbeat heartbeat;
    bench::ClickProbe probe(target, target.geometry().center());
    heartbeat.start();
    if (!probe.start(qgetenv("DISPLAY"))) {
        std::printf("no X connection for the clicks\n");
        return std::nullopt;
    }
    if (!show())
        return std::nullopt;
    bench::settle(300);
    probe.stop();
    const double stall = heartbeat.stallMs();
    if (probe.answered() == 0) {
        std::printf("no click was answered\n");
        return std::nullopt;
    }
    return FirstShow{probe.longestMs(), stall};
}

// The lamp as a board, shown by the board panels as Talk or the Library
// shows it.
std::optional<FirstShow> boardFirstShow(bench::ClickTarget& target, platform::OverlayShaping& shaping)
{
    BoardPanels::Services services;
    services.engine = &bench::viewEngine();
    services.shaping = &shaping;
    BoardPanels boards(services);
    const QString json = QStringLiteral(R"({"id":"lamp","title":"Lamp","items":[{"model":%1}]})")
                             .arg(QString::fromUtf8(twelveParts));
    QQuickWindow* window = nullptr;
    const std::optional<FirstShow> shown = whileShown(target, [&] {
        if (!boards.show(json, QRectF(0, 0, 1512, 982), 1))
            return false;
        window = qobject_cast<QQuickWindow*>(boards.panel(QStringLiteral("lamp")));
        BoardViewModel* view = boards.view(QStringLiteral("lamp"));
        ModelScene* scene = nullptr;
        for (BoardItemLook* item : view->itemLooks()) {
            if (auto* model = qobject_cast<ModelItemLook*>(item->look()))
                scene = model->scene();
        }
        return window && scene && waitForDrawn(*window, [view, scene] {
            return view->liveScenes() && scene->arrived() && !scene->viewSize().isEmpty();
        });
    });
    boards.closeAll();
    bench::settle(300);
    if (!shown)
        std::printf("the model board did not draw its model\n");
    return shown;
}

// The same parts in a bare View3D in a new window of its own.
std::optional<FirstShow> bareFirstShow(bench::ClickTarget& target, QQmlComponent& component, const BuiltModel& built,
                                       const QVariantMap& framing)
{
    std::vector<std::unique_ptr<ModelScenePart>> parts;
    QList<QObject*> list;
    for (const BuiltModel::Part& part : built.parts) {
        parts.push_back(std::make_unique<ModelScenePart>(part.mesh, part.material, part.shapeScale));
        parts.back()->setPose(BuiltModel::holderMatrix(part.position, part.rotation, part.pivot));
        list.append(parts.back().get());
    }
    QVariantMap properties = framing;
    properties.insert(QStringLiteral("parts"), QVariant::fromValue(list));
    QQuickWindow window;
    window.setFlags(Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
    window.resize(480, 360);
    window.setPosition(200, 200);
    std::unique_ptr<QQuickItem> view;
    const std::optional<FirstShow> shown = whileShown(target, [&] {
        view = make(component, properties);
        if (!view)
            return false;
        view->setParentItem(window.contentItem());
        window.show();
        return waitForDrawn(window, [] { return true; });
    });
    window.hide();
    view.reset();
    return shown;
}

// A new window with nothing in it: what any new window costs here.
std::optional<FirstShow> plainFirstShow(bench::ClickTarget& target)
{
    QQuickWindow window;
    window.setFlags(Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
    window.resize(691, 652);
    window.setPosition(200, 200);
    const std::optional<FirstShow> shown = whileShown(target, [&] {
        window.show();
        return waitForDrawn(window, [] { return true; });
    });
    window.hide();
    return shown;
}

} // namespace

int main(int argc, char** argv)
{
    // 3-D views draw nothing in the software scene graph, which
    // scripts/run-benchmarks picks for the others.
    qunsetenv("QT_QUICK_BACKEND");
    QGuiApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : vimsel::bench::runCount(5);
    const std::optional<Model3D> model =
        Model3DReader::parse(QJsonDocument::fromJson(QByteArray(twelveParts)).object());
    if (!model || model->parts.size() != 12) {
        std::printf("the model did not read\n");
        return 1;
    }
    const BuiltModel built = ModelSceneBuilder::build(*model);
    if (built.parts.size() != 12) {
        std::printf("%lld of 12 parts were built\n", qlonglong(built.parts.size()));
        return 1;
    }
    QQmlEngine& engine = bench::viewEngine();
    QQmlComponent ours(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Vimsel/Boards/qml/ModelSceneView.qml")));
    QQmlComponent bare(&engine), plain(&engine);
    bare.setData(bench::bareScene(bareView, plainLight, true), QUrl(QStringLiteral("qrc:/bench/Bare.qml")));
    plain.setData(bench::bareScene(bareView, plainLight, false), QUrl(QStringLiteral("qrc:/bench/Plain.qml")));

    QQuickWindow oursWindow;
    QQuickWindow bareWindow;
    for (QQuickWindow* window : {&oursWindow, &bareWindow}) {
        window->resize(480, 360);
        window->show();
        bench::nextFrame(*window, 30000);
    }
    // One of each first, so no side pays for compiling its shaders; the
    // first load also gives the bare studio its framing.
    QVariantMap framing;
    bool shown = false;
    {
        Scene first(oursWindow);
        shown = first.load(ours, *model);
        framing = bench::framingOf(first.scene);
    }
    shown = shown && Bare(bareWindow).show(bare, built, framing, false)
        && Bare(bareWindow).show(plain, built, framing, false);
    const double load = bench::medianMs([&] { shown = shown && Scene(oursWindow).load(ours, *model); }, runs);
    const double bareLoad =
        bench::medianMs([&] { shown = shown && Bare(bareWindow).show(bare, built, framing, false); }, runs);
    const double plainLoad =
        bench::medianMs([&] { shown = shown && Bare(bareWindow).show(plain, built, framing, false); }, runs);
    if (!shown)
        return 1;
    std::printf("twelve-part model load to first frame %.1f ms, bare View3D in the studio %.1f ms, ratio %.2f "
                "(target <= 1.50); bare View3D with one light %.1f ms, ratio %.2f\n",
                load, bareLoad, load / bareLoad, plainLoad, load / plainLoad);
    bench::printResult("twelve-part model load to first frame", load, bareLoad, bench::Target::ratio(1.5));

    // Spinning: once the parts have grown in, the scene moves only by its
    // spin; with its two labels, and without them for their share.
    Model3D unlabelled = *model;
    unlabelled.labels.clear();
    const auto spinning = [&](const Model3D& spun) -> std::optional<double> {
        Scene scene{oursWindow};
        if (!scene.load(ours, spun))
            return std::nullopt;
        // The play button: models turn by themselves from now on.
        if (!scene.labels.turning())
            scene.labels.toggleTurning();
        bench::guiMsPerFrame(oursWindow, 3);
        if (!scene.scene.animating()) {
            std::printf("the model does not spin\n");
            return std::nullopt;
        }
        return bench::guiMsPerFrame(oursWindow, 5);
    };
    const std::optional<double> labelledSpin = spinning(*model);
    const std::optional<double> unlabelledSpin = labelledSpin ? spinning(unlabelled) : std::nullopt;
    if (!unlabelledSpin)
        return 1;
    const double spin = *labelledSpin;
    double turn = 0, plainTurn = 0;
    for (QQmlComponent* floor : {&bare, &plain}) {
        Bare turned{bareWindow};
        if (!turned.show(*floor, built, framing, true))
            return 1;
        (floor == &bare ? turn : plainTurn) = bench::guiMsPerFrame(bareWindow, 5);
    }
    std::printf("GUI thread per frame while spinning %.3f ms, bare View3D turned in the studio %.3f ms, ratio %.2f "
                "(target <= 1.30); with one light %.3f ms, ratio %.2f\n",
                spin, turn, turn > 0 ? spin / turn : 0.0, plainTurn, plainTurn > 0 ? spin / plainTurn : 0.0);
    std::printf("of the %.3f ms over the bare view: the two labels %.3f ms, the rest %.3f ms\n", spin - turn,
                spin - *unlabelledSpin, *unlabelledSpin - turn);
    bench::printResult("GUI thread per frame while a model spins", spin, turn, bench::Target::ratio(1.3));

    // New panels, away from the windows above and the click target.
    for (QQuickWindow* window : {&oursWindow, &bareWindow})
        window->hide();
    bench::ClickTarget target;
    target.setGeometry(1780, 940, 100, 100);
    target.show();
    platform::X11OverlayShaping shaping;
    std::vector<double> clicks, stalls, bareClicks, plainClicks;
    for (int run = 0; run < std::min(runs, 3); ++run) {
        const std::optional<FirstShow> board = boardFirstShow(target, shaping);
        const std::optional<FirstShow> floor = board ? bareFirstShow(target, bare, built, framing) : std::nullopt;
        const std::optional<FirstShow> empty = floor ? plainFirstShow(target) : std::nullopt;
        if (!empty)
            return 1;
        clicks.push_back(board->clickMs);
        stalls.push_back(board->stallMs);
        bareClicks.push_back(floor->clickMs);
        plainClicks.push_back(empty->clickMs);
        std::printf("new model board %d: longest click of another window %.0f ms, longest stall %.0f ms; "
                    "a bare View3D's new window %.0f ms, %.0f ms; an empty new window %.0f ms, %.0f ms\n",
                    run + 1, board->clickMs, board->stallMs, floor->clickMs, floor->stallMs, empty->clickMs,
                    empty->stallMs);
    }
    // The worst run: a click that waits once waits for the user.
    const double click = *std::max_element(clicks.begin(), clicks.end());
    const double bareClick = *std::max_element(bareClicks.begin(), bareClicks.end());
    std::printf("longest click of another window while a new model board first draws %.0f ms (GUI stall %.0f ms), "
                "a bare View3D's new window %.0f ms, an empty new window %.0f ms (target <= 50)\n",
                click, *std::max_element(stalls.begin(), stalls.end()), bareClick,
                *std::max_element(plainClicks.begin(), plainClicks.end()));
    bench::printResult("longest click of another window while a new model board first draws", click, bareClick,
                       bench::Target::limit(50));
    return 0;
}
