// A 16-part sketch streaming in, a statement a line every 150 ms as a reply
// brings it, into the stage's own panel (the program run by the sandboxed
// runner, the parts built on the build queue), beside a bare View3D of the
// same size given the same meshes at the same pace, standing in the same
// studio (framed as the sketch ends); the bare view with one plain light is
// printed beside it, where the ratio is the studio's look, not our work. For each: the time from
// the first statement (the bare view: the first mesh) to the first frame
// drawn from a scene that holds its part, and the GUI thread's longest
// stall meanwhile (the longest gap of a 5 ms heartbeat past its period),
// with the number of stalls over 50 ms, until every part is on screen. Then
// what a new panel costs the other windows: from "Show on screen" (the
// panel asked for, before it is shown, let alone exposed) until its 16
// parts are drawn, the longest wait of a click of another window of the
// process (posted by a thread of its own) and the GUI thread's longest
// stall, beside a bare View3D's new window given the same meshes. On a
// private Xvfb with the graphics stack (llvmpipe) and the threaded render
// loop:
//
//   build/bench/bench_sketchstream [rounds]
//
// Target: the first part within 1.5 times the bare view's time, and no
// stall, nor a click's wait while a new panel first draws, over 50 ms.

#include "ClickProbe.h"
#include "FirstFrame.h"
#include "GuiHeartbeat.h"
#include "MedianTime.h"
#include "ResultLine.h"
#include "SketchPanelBench.h"
#include "StudioFloor.h"

#include "boards/ModelMaterial.h"
#include "boards/ModelScenePart.h"
#include "kit/BrandFonts.h"
#include "platform/overlay/X11OverlayShaping.h"
#include "sketches/model/SketchGeometry.h"
#include "sketches/stage/SketchPartList.h"
#include "sketches/stage/SketchStage.h"
#include "store/Preferences.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

Q_IMPORT_QML_PLUGIN(Vimsel_SketchesPlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_BoardsPlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_KitPlugin)

using namespace vimsel;

namespace {

constexpr int parts = 16;
constexpr int lineMs = 150;
const QRectF display(0, 0, 1512, 982);

// Sixteen parts of the six plain kinds on a 4 × 4 grid, one a line.
QStringList lines()
{
    const char* kinds[] = {"sphere({r: 0.3", "box({size: [0.5, 0.5, 0.5]", "cylinder({r: 0.25, h: 0.6",
                           "capsule({r: 0.2, h: 0.6", "torus({ring: 0.25, pipe: 0.08", "cone({r: 0.3, h: 0.6"};
    QStringList out{QStringLiteral("spin(false)")};
    for (int i = 0; i < parts; ++i)
        out << QStringLiteral("%1, at: [%2, %3, 0], color: '#cc6633'})")
                   .arg(QLatin1String(kinds[i % 6]))
                   .arg((i % 4 - 1.5) * 1.0)
                   .arg((i / 4 - 1.5) * 1.0);
    return out;
}



struct Stream {
    double firstMs = 0;
    double stallMs = 0;
    int stalls = 0;
    double allMs = 0;
    // The sketch's framing once every part is in.
    QVariantMap framing;
};

std::optional<Stream> stageStream(Preferences& preferences, platform::OverlayShaping& shaping, QSize& size)
{
    SketchStage stage(bench::sketchStageServices(preferences, shaping));
    Sketch* sketch = stage.start(QStringLiteral("bench"), QStringLiteral("Bench"), false, display);
    StagedSketch* staged = stage.staged(QStringLiteral("bench"));
    auto* window = qobject_cast<QQuickWindow*>(stage.panel(QStringLiteral("bench")));
    auto* runtime = dynamic_cast<SandboxedSketchRuntime*>(sketch->runtime());
    // The panel shown and its runner up before the reply's first line.
    if (!bench::waitFor([&] { return window->isExposed() && runtime->runnerProcessId() > 0; }, 30000)) {
        std::printf("the panel did not show, or its runner did not start\n");
        return std::nullopt;
    }
    bench::settle(1500);
    size = window->size();

    QElapsedTimer since;
    since.start();
    bench::FirstFrame first(*window, [staged] { return staged->partList()->count() > 0; }, since);
    bench::GuiHeartbeat heartbeat;
    const QStringList program = lines();
    int next = 0;
    QTimer feeder;
    QObject::connect(&feeder, &QTimer::timeout, [&] {
        // A line ends its statement when the next begins: the first part's
        // statement is complete with the third line.
        if (next == 2)
            since.start();
        if (next < program.size())
            sketch->runtime()->feed(program[next] + u'\n');
        else if (next == program.size())
            sketch->finish();
        ++next;
    });
    heartbeat.start();
    feeder.start(lineMs);
    const bool all = bench::waitFor([&] { return !sketch->isBuilding() && staged->partList()->count() == parts; }, 120000);
    const double allMs = double(since.nsecsElapsed()) / 1e6;
    const double stall = heartbeat.stallMs();
    const int stalls = heartbeat.over();
    feeder.stop();
    if (!all || !first.came()) {
        std::printf("the sketch did not stream in (%d parts)\n", staged->partList()->count());
        return std::nullopt;
    }
    const double firstMs = first.ms();
    const QVariantMap framing = bench::framingOf(*staged);
    stage.closeAll();
    bench::waitFor([&] { return !window->isVisible(); }, 10000);
    return Stream{firstMs, stall, stalls, allMs, framing};
}

const char* bareScene = R"(
import QtQuick
import QtQuick3D
import Vimsel.Boards
View3D {
    id: view
    property var parts: []
    %FRAMING%
    %LIGHT%
    Repeater3D {
        model: parts
        delegate: Model {
            required property var modelData
            geometry: modelData.geometry
            position: modelData.position
            materials: PrincipledMaterial { baseColor: modelData.baseColor }
        }
    }
}
)";

const char* plainLight = R"(
    environment: SceneEnvironment { backgroundMode: SceneEnvironment.Transparent }
    PerspectiveCamera { z: 9; fieldOfView: 35; clipNear: 0.01 }
    DirectionalLight {}
)";

// The same meshes in a bare View3D, one more every line's time, in the
// studio as the stage framed it or with one plain light.
std::optional<Stream> bareStream(const std::vector<SketchPart>& made, QSize size, const QVariantMap& framing,
                                 bool studio)
{
    std::vector<std::unique_ptr<ModelScenePart>> shapes;
    for (const SketchPart& part : made) {
        std::optional<Mesh> mesh = tessellated(part.shape) ? sketchGeometry(part.shape, refinedTessellation)
                                                           : sketchGeometry(part.shape);
        if (!mesh) {
            std::printf("a part had no mesh\n");
            return std::nullopt;
        }
        shapes.push_back(std::make_unique<ModelScenePart>(*mesh, ModelMaterial::make(part.material, part.color, {}),
                                                          QVector3D(1, 1, 1)));
        QMatrix4x4 at;
        at.translate(part.at.x, part.at.y, part.at.z);
        shapes.back()->setPose(at);
    }
    QQmlComponent component(&bench::viewEngine());
    component.setData(bench::bareScene(bareScene, plainLight, studio), QUrl());
    QQuickWindow window;
    window.setFlags(Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
    window.setColor(Qt::transparent);
    window.resize(size);
    std::unique_ptr<QQuickItem> view(qobject_cast<QQuickItem*>(component.createWithInitialProperties(framing)));
    if (!view) {
        std::printf("the bare view did not load: %s\n", qPrintable(component.errorString()));
        return std::nullopt;
    }
    view->setSize(QSizeF(size) - QSizeF(28, 70));
    view->setPosition(QPointF(14, 56));
    view->setParentItem(window.contentItem());
    window.show();
    if (!bench::waitFor([&] { return window.isExposed(); }, 30000)) {
        std::printf("the bare view did not show\n");
        return std::nullopt;
    }
    bench::settle(1500);

    QList<QObject*> shown;
    QElapsedTimer since;
    since.start();
    auto first = std::make_unique<bench::FirstFrame>(window, [&shown] { return !shown.isEmpty(); }, since);
    bench::GuiHeartbeat heartbeat;
    QTimer feeder;
    QObject::connect(&feeder, &QTimer::timeout, [&] {
        if (shown.size() < int(shapes.size())) {
            if (shown.isEmpty())
                since.start();
            shown << shapes[std::size_t(shown.size())].get();
            view->setProperty("parts", QVariant::fromValue(shown));
        }
    });
    heartbeat.start();
    feeder.start(lineMs);
    const bool all = bench::waitFor([&] { return shown.size() == int(shapes.size()) && first->came(); }, 120000);
    bench::settle(200);
    const double allMs = double(since.nsecsElapsed()) / 1e6;
    const double stall = heartbeat.stallMs();
    const int stalls = heartbeat.over();
    feeder.stop();
    const double firstMs = first->ms();
    first.reset();
    // Hidden first: the render thread lets go of the scene before it goes.
    window.hide();
    view.reset();
    if (!all) {
        std::printf("the bare view did not draw its parts\n");
        return std::nullopt;
    }
    return Stream{firstMs, stall, stalls, allMs, framing};
}

// What a new panel costs the other windows: from the moment it is asked
// for (before it is shown, let alone exposed) until its 3-D scene is on
// screen with every part, the longest wait of a click of another window
// and the GUI thread's longest stall.
struct FirstShow {
    double clickMs = 0;
    double stallMs = 0;
};

bool probeStarted(bench::ClickProbe& probe)
{
    if (probe.start(qgetenv("DISPLAY")))
        return true;
    std::printf("no X connection for the clicks\n");
    return false;
}

// The stage's new panel, its program given at once as "Show on screen"
// replays it.
std::optional<FirstShow> stageFirstShow(Preferences& preferences, platform::OverlayShaping& shaping,
                                        bench::ClickTarget& target)
{
    SketchStage stage(bench::sketchStageServices(preferences, shaping));
    bench::GuiHeartbeat heartbeat;
    bench::ClickProbe probe(target, target.geometry().center());
    heartbeat.start();
    if (!probeStarted(probe))
        return std::nullopt;
    Sketch* sketch = stage.start(QStringLiteral("bench"), QStringLiteral("Bench"), false, display);
    StagedSketch* staged = stage.staged(QStringLiteral("bench"));
    auto* window = qobject_cast<QQuickWindow*>(stage.panel(QStringLiteral("bench")));
    QElapsedTimer since;
    since.start();
    bench::FirstFrame drawn(*window, [staged] { return staged->partList()->count() == parts; }, since);
    sketch->runtime()->feed(lines().join(u'\n') + u'\n');
    sketch->finish();
    const bool all = bench::waitFor([&] { return drawn.came(); }, 120000);
    bench::settle(300);
    probe.stop();
    const double stall = heartbeat.stallMs();
    stage.closeAll();
    bench::waitFor([&] { return !window->isVisible(); }, 10000);
    if (!all || probe.answered() == 0) {
        std::printf("the new panel did not draw its parts, or no click was answered\n");
        return std::nullopt;
    }
    return FirstShow{probe.longestMs(), stall};
}

// A bare View3D in a new window of its own, given the same meshes at once.
std::optional<FirstShow> bareFirstShow(const std::vector<SketchPart>& made, QSize size, const QVariantMap& framing,
                                       bench::ClickTarget& target)
{
    std::vector<std::unique_ptr<ModelScenePart>> shapes;
    QList<QObject*> list;
    for (const SketchPart& part : made) {
        std::optional<Mesh> mesh = tessellated(part.shape) ? sketchGeometry(part.shape, refinedTessellation)
                                                           : sketchGeometry(part.shape);
        if (!mesh)
            return std::nullopt;
        shapes.push_back(std::make_unique<ModelScenePart>(*mesh, ModelMaterial::make(part.material, part.color, {}),
                                                          QVector3D(1, 1, 1)));
        QMatrix4x4 at;
        at.translate(part.at.x, part.at.y, part.at.z);
        shapes.back()->setPose(at);
        list << shapes.back().get();
    }
    QQmlComponent component(&bench::viewEngine());
    component.setData(bench::bareScene(bareScene, plainLight, true), QUrl());
    bench::GuiHeartbeat heartbeat;
    bench::ClickProbe probe(target, target.geometry().center());
    heartbeat.start();
    if (!probeStarted(probe))
        return std::nullopt;
    QQuickWindow window;
    window.setFlags(Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
    window.setColor(Qt::transparent);
    window.resize(size);
    QVariantMap properties = framing;
    properties.insert(QStringLiteral("parts"), QVariant::fromValue(list));
    std::unique_ptr<QQuickItem> view(qobject_cast<QQuickItem*>(component.createWithInitialProperties(properties)));
    if (!view)
        return std::nullopt;
    view->setSize(QSizeF(size) - QSizeF(28, 70));
    view->setPosition(QPointF(14, 56));
    view->setParentItem(window.contentItem());
    QElapsedTimer since;
    since.start();
    bench::FirstFrame drawn(window, [] { return true; }, since);
    window.show();
    const bool came = bench::waitFor([&] { return drawn.came(); }, 120000);
    bench::settle(300);
    probe.stop();
    const double stall = heartbeat.stallMs();
    window.hide();
    view.reset();
    if (!came || probe.answered() == 0)
        return std::nullopt;
    return FirstShow{probe.longestMs(), stall};
}

} // namespace

int main(int argc, char** argv)
{
    test::XServer server;
    if (!bench::startGraphicsDisplay(server))
        return 1;
    QGuiApplication app(argc, argv);
    registerInterfaceFonts();
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : vimsel::bench::runCount(3);

    QTemporaryDir folder;
    Preferences preferences(folder.filePath(QStringLiteral("preferences.ini")));
    platform::X11OverlayShaping shaping;
    const std::vector<SketchPart> made = bench::runnerParts(lines().join(u'\n') + u'\n');
    if (made.size() != std::size_t(parts)) {
        std::printf("the runner gave %zu parts\n", made.size());
        return 1;
    }
    // The other window the clicks go to, clear of the panels.
    bench::ClickTarget target;
    target.setGeometry(1780, 940, 100, 100);
    target.show();
    if (!bench::waitFor([&] { return target.isExposed(); }, 30000)) {
        std::printf("the click target did not show\n");
        return 1;
    }
    std::vector<double> firsts, bareFirsts, plainFirsts, stalls, bareStalls, clicks, bareClicks, showStalls;
    for (int round = 0; round < rounds; ++round) {
        QSize size;
        const std::optional<Stream> stage = stageStream(preferences, shaping, size);
        const std::optional<Stream> bare = stage ? bareStream(made, size, stage->framing, true) : std::nullopt;
        const std::optional<Stream> plain = bare ? bareStream(made, size, stage->framing, false) : std::nullopt;
        if (!plain) {
            std::printf("the parts did not stream in\n");
            return 1;
        }
        const std::optional<FirstShow> shown = stageFirstShow(preferences, shaping, target);
        const std::optional<FirstShow> bareShown =
            shown ? bareFirstShow(made, size, stage->framing, target) : std::nullopt;
        if (!bareShown) {
            std::printf("a new panel did not draw\n");
            return 1;
        }
        clicks.push_back(shown->clickMs);
        bareClicks.push_back(bareShown->clickMs);
        showStalls.push_back(shown->stallMs);
        std::printf("round %d: a new panel: longest click of another window %.0f ms, longest stall %.0f ms; "
                    "a bare View3D's new window %.0f ms, %.0f ms\n",
                    round + 1, shown->clickMs, shown->stallMs, bareShown->clickMs, bareShown->stallMs);
        firsts.push_back(stage->firstMs);
        bareFirsts.push_back(bare->firstMs);
        plainFirsts.push_back(plain->firstMs);
        stalls.push_back(stage->stallMs);
        bareStalls.push_back(bare->stallMs);
        std::printf("round %d: stage first part %.0f ms, all %.0f ms, longest stall %.0f ms, %d over 50 ms; "
                    "bare in the studio first part %.0f ms, all %.0f ms, longest stall %.0f ms, %d over 50 ms; "
                    "bare with one light first part %.0f ms\n",
                    round + 1, stage->firstMs, stage->allMs, stage->stallMs, stage->stalls, bare->firstMs,
                    bare->allMs, bare->stallMs, bare->stalls, plain->firstMs);
    }
    const double first = bench::median(firsts), bareFirst = bench::median(bareFirsts),
                 plainFirst = bench::median(plainFirsts);
    std::printf("first statement to its part on screen %.0f ms, bare View3D in the studio %.0f ms, ratio %.2f "
                "(target <= 1.50); with one light %.0f ms, ratio %.2f\n",
                first, bareFirst, first / bareFirst, plainFirst, first / plainFirst);
    bench::printResult("first sketch statement to its part on screen", first, bareFirst, bench::Target::ratio(1.5));
    std::printf("GUI thread's longest stall while 16 parts stream in %.0f ms, bare View3D %.0f ms (target <= 50)\n",
                bench::median(stalls), bench::median(bareStalls));
    bench::printResult("GUI thread's longest stall while 16 parts stream in", bench::median(stalls),
                       bench::median(bareStalls), bench::Target::limit(50));
    // The worst round: a click that waits once waits for the user.
    const double click = *std::max_element(clicks.begin(), clicks.end());
    std::printf("longest click of another window from \"Show on screen\" to the 16 parts drawn %.0f ms (GUI stall "
                "%.0f ms), a bare View3D's new window %.0f ms (target <= 50)\n",
                click, *std::max_element(showStalls.begin(), showStalls.end()),
                *std::max_element(bareClicks.begin(), bareClicks.end()));
    bench::printResult("longest click of another window while a new sketch panel first draws", click,
                       *std::max_element(bareClicks.begin(), bareClicks.end()), bench::Target::limit(50));
    return 0;
}
