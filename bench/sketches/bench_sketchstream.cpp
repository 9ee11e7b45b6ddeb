// A 16-part sketch streaming in, a statement a line every 150 ms as a reply
// brings it, into the stage's own panel (the program run by the sandboxed
// runner, the parts built on the build queue), beside a bare View3D of the
// same size given the same meshes at the same pace, standing in the same
// studio (framed as the sketch ends); the bare view with one plain light is
// printed beside it, where the ratio is the studio's look, not our work. For each: the time from
// the first statement (the bare view: the first mesh) to the first frame
// drawn from a scene that holds its part, and the GUI thread's longest
// stall meanwhile (the longest gap of a 5 ms heartbeat past its period),
// with the number of stalls over 50 ms, until every part is on screen. On a private Xvfb with
// the graphics stack (llvmpipe) and the threaded render loop:
//
//   build/bench/bench_sketchstream [rounds]
//
// Target: the first part within 1.5 times the bare view's time, and no
// stall over 50 ms.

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
constexpr int heartbeatMs = 5;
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



// The GUI thread's longest gap between heartbeats past their period, and
// how many passed 50 ms.
class Heartbeat {
public:
    Heartbeat()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(heartbeatMs);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            m_longest = std::max(m_longest, now - m_last);
            m_over += now - m_last > (50 + heartbeatMs) * 1'000'000LL ? 1 : 0;
            m_last = now;
        });
    }
    void start()
    {
        m_clock.start();
        m_last = 0;
        m_longest = 0;
        m_over = 0;
        m_timer.start();
    }
    double stallMs()
    {
        m_timer.stop();
        return std::max(0.0, double(m_longest) / 1e6 - heartbeatMs);
    }
    int over() const { return m_over; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
    int m_over = 0;
};

struct Stream {
    double firstMs = 0;
    double stallMs = 0;
    int stalls = 0;
    double allMs = 0;
    // The sketch's framing once every part is in.
    QVariantMap framing;
};

// The first frame swapped after a synchronisation that found the scene
// holding a part (read on the render thread while the GUI thread waits).
class FirstFrame {
public:
    FirstFrame(QQuickWindow& window, std::function<bool()> holds, const QElapsedTimer& since)
    {
        m_synced = QObject::connect(&window, &QQuickWindow::afterSynchronizing, &window, [this, holds] {
            if (!m_holding)
                m_holding = holds();
        }, Qt::DirectConnection);
        m_swapped = QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [this, &since] {
            if (m_holding && m_at < 0)
                m_at = since.nsecsElapsed();
        }, Qt::DirectConnection);
    }
    ~FirstFrame()
    {
        QObject::disconnect(m_synced);
        QObject::disconnect(m_swapped);
    }
    // Milliseconds from the start, or below 0 before it came.
    double ms() const { return double(m_at.load()) / 1e6; }
    bool came() const { return m_at.load() >= 0; }

private:
    std::atomic<bool> m_holding{false};
    std::atomic<qint64> m_at{-1};
    QMetaObject::Connection m_synced;
    QMetaObject::Connection m_swapped;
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
    FirstFrame first(*window, [staged] { return staged->partList()->count() > 0; }, since);
    Heartbeat heartbeat;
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
    auto first = std::make_unique<FirstFrame>(window, [&shown] { return !shown.isEmpty(); }, since);
    Heartbeat heartbeat;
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

} // namespace

int main(int argc, char** argv)
{
    test::XServer server;
    if (!bench::startGraphicsDisplay(server))
        return 1;
    QGuiApplication app(argc, argv);
    registerInterfaceFonts();
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 3;

    QTemporaryDir folder;
    Preferences preferences(folder.filePath(QStringLiteral("preferences.ini")));
    platform::X11OverlayShaping shaping;
    const std::vector<SketchPart> made = bench::runnerParts(lines().join(u'\n') + u'\n');
    if (made.size() != std::size_t(parts)) {
        std::printf("the runner gave %zu parts\n", made.size());
        return 1;
    }
    std::vector<double> firsts, bareFirsts, plainFirsts, stalls, bareStalls;
    for (int round = 0; round < rounds; ++round) {
        QSize size;
        const std::optional<Stream> stage = stageStream(preferences, shaping, size);
        const std::optional<Stream> bare = stage ? bareStream(made, size, stage->framing, true) : std::nullopt;
        const std::optional<Stream> plain = bare ? bareStream(made, size, stage->framing, false) : std::nullopt;
        if (!plain) {
            std::printf("the parts did not stream in\n");
            return 1;
        }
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
    return 0;
}
