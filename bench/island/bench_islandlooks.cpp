// The island's looks of wrapping states beside a bare QTextLayout of the
// same texts (the looks must count the lines the layout does), and a show up
// to the first frame beside a bare QQuickWindow of the panel's size whose
// pill opens with the island's animations (each window shown and drawn,
// after a first show that makes the island's window). Compare each pair's
// times (target: at most 1.5 times).
//
// As measured (full runs, load 11-20): the show 2.4 ms beside the bare
// window's 0.10 ms (ratio 25) while each open made the island's face anew;
// with the face kept once made, 1.0 and 1.05 ms beside 0.10 (ratio 10.2 and
// 10.5), so the 1.5x is still missed. What remains is work the bare pill has
// none of: of the show's samples (perf, 1,230), 15% reshape the window to the
// pixels it draws (DrawnRegion), 17% carry the face's bindings to the new
// look, 42% sync and draw the scene, with the painted shape (MarkItem) 8%
// and text 5% of it, and 8% are the offscreen platform's warnings that it
// cannot raise a window, which an X server does not print.
#include "BenchMain.h"
#include "FakeAssistantController.h"
#include "FakeClock.h"
#include "FakeDictationController.h"
#include "FakeJobManager.h"
#include "FakeMeetingServices.h"
#include "FirstFrame.h"
#include "island/DictationLook.h"
#include "island/FlowBarController.h"
#include "island/IslandPanel.h"
#include "island/IslandViewModel.h"
#include "island/TalkLook.h"
#include "kit/BrandFonts.h"
#include "kit/surface/NotchCardPanel.h"
#include "ResultLine.h"
#include "ViewEngine.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QTextLayout>

#include <benchmark/benchmark.h>

#include <algorithm>

Q_IMPORT_QML_PLUGIN(Vimsel_IslandPlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_KitPlugin)

namespace {

using namespace vimsel;
using State = AssistantController::State;

QStringList texts()
{
    QStringList list;
    for (int n : {6, 14, 30, 60}) {
        QStringList words;
        for (int i = 0; i < n; ++i)
            words << QStringLiteral("wrapping%1").arg(i);
        list << words.join(QLatin1Char(' '));
    }
    return list;
}

// What the looks measure: each text laid out once at its width.
int bareLines(const QString& text, double size, double width)
{
    QTextLayout layout(text, systemFont(size, FontWeight::Medium));
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    int lines = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        ++lines;
    }
    layout.endLayout();
    return lines;
}

constexpr const char* looksPath = "island looks of wrapping states";
constexpr const char* showPath = "island show to first frame";
// How long a frame may take to come on a loaded machine.
constexpr int frameWaitMs = 60000;

void looks(benchmark::State& state)
{
    const QStringList all = texts();
    IslandKeys keys;
    keys.trigger = {QStringLiteral("fn")};
    for (const QString& text : all) {
        DictationLook::Input in;
        in.phase = DictationController::Phase::message(text);
        // The island shows three lines of a message and two of a caption at most.
        const int lines = bareLines(text, 14, 378);
        bench::checkWork(looksPath,
                         DictationLook::make(in, keys, false, false).messageLines == std::min(lines, 3)
                             && TalkLook::make(State::of(State::Kind::thinking), text, {}, {}).captionLines
                                 == std::min(lines, 2),
                         "the looks count other lines than the bare layout");
    }
    for (auto _ : state) {
        for (const QString& text : all) {
            DictationLook::Input in;
            in.phase = DictationController::Phase::message(text);
            benchmark::DoNotOptimize(DictationLook::make(in, keys, false, false));
            benchmark::DoNotOptimize(TalkLook::make(State::of(State::Kind::thinking), text, {}, {}));
        }
    }
}

void bareLayouts(benchmark::State& state)
{
    const QStringList all = texts();
    for (auto _ : state)
        for (const QString& text : all) {
            benchmark::DoNotOptimize(bareLines(text, 14, 378));
            benchmark::DoNotOptimize(bareLines(text, 14, 378));
        }
}

void showToFirstFrame(benchmark::State& state)
{
    QQmlEngine engine;
    test::FakeClock clock;
    test::FakeDictationController dictation;
    test::FakeAssistantController assistant;
    test::FakeMeetingRecorder meetings;
    test::FakeVideoRecorder video;
    test::FakeMeetingDetector detector;
    test::FakeVideoDirector director;
    test::FakeJobManager jobs;
    IslandPanel* panel = nullptr;
    FlowBarController::Dependencies deps;
    deps.clock = &clock;
    deps.makeWindow = [&](FlowBarController& c) {
        IslandViewModel::Context context;
        context.settings = [] { return Settings(); };
        auto made = std::make_unique<IslandPanel>(engine, std::make_unique<IslandViewModel>(c, clock, context));
        panel = made.get();
        return made;
    };
    deps.screens = [] { return QList<ScreenSpace::Screen>{{QRect(0, 0, 1920, 1080), QRect(0, 24, 1920, 1056)}}; };
    deps.log = [](const QString&) {};
    FlowBarController controller({&dictation, &assistant, &meetings, &video, &detector, &director, &jobs}, deps);
    // Something new to lay out and draw on every show, as the bare window has.
    int round = 0;
    const auto show = [&] {
        dictation.setPhase(
            DictationController::Phase::message((++round % 2) ? QStringLiteral("Ready") : QStringLiteral("Ready.")));
        clock.advance(0);
    };
    // Hidden once the hide's delay has passed on the clock, which it waits
    // on from the phase's change.
    const auto hide = [&] {
        dictation.setPhase(DictationController::Phase::idle());
        QCoreApplication::processEvents();
        clock.advance(1);
        QCoreApplication::processEvents();
        return bench::checkWork(showPath, QTest::qWaitFor([&] { return !panel->onScreen(); }, frameWaitMs),
                                "the island's window did not hide");
    };
    // The first show makes the island's window and its scene.
    show();
    if (!bench::checkWork(showPath, QTest::qWaitFor([&] { return panel && panel->window() && panel->exposed(); },
                                                    frameWaitMs),
                          "the island's window did not show")) {
        state.SkipWithError("the island's window did not show");
        return;
    }
    hide();
    QQuickWindow* window = panel->window();
    for (auto _ : state) {
        QSignalSpy frame(window, &QQuickWindow::frameSwapped);
        show();
        const bool drawn = frame.wait(frameWaitMs);
        state.PauseTiming();
        bench::checkWork(showPath, drawn && window->isVisible(), "the island's window drew no frame");
        hide();
        state.ResumeTiming();
    }
    show();
    bench::checkWork(showPath, QTest::qWaitFor([&] { return bench::drawsSomething(window->grabWindow()); }, frameWaitMs),
                     "the island's window shows nothing");
    hide();
}

void bareWindowToFirstFrame(benchmark::State& state)
{
    QQmlEngine engine;
    QQmlComponent component(&engine);
    // A pill with its line, opening as the island opens on every show: from
    // the closed size and transparent, with the island's animations.
    component.setData("import QtQuick\n"
                      "Item { property alias text: line.text; property bool shown: false; property bool moving: true\n"
                      "  width: 640; height: 400\n"
                      "  Rectangle { anchors.horizontalCenter: parent.horizontalCenter; color: 'black'; radius: 33\n"
                      "    width: shown ? 420 : 120; height: shown ? 66 : 0; opacity: shown ? 1 : 0\n"
                      "    Behavior on width { enabled: moving; SpringAnimation { spring: 4; damping: 0.5; epsilon: 0.25 } }\n"
                      "    Behavior on height { enabled: moving; SpringAnimation { spring: 4; damping: 0.5; epsilon: 0.25 } }\n"
                      "    Behavior on opacity { enabled: moving; NumberAnimation { duration: 200; easing.type: Easing.InOutQuad } }\n"
                      "    Text { id: line; anchors.centerIn: parent; color: 'white'; font.pixelSize: 14 } } }",
                      QUrl());
    QQuickWindow window;
    window.resize(640, 400);
    window.setColor(Qt::transparent);
    const std::unique_ptr<QQuickItem> shape = bench::makeView<QQuickItem>(component, "the bare pill");
    if (!shape) {
        state.SkipWithError("the bare pill did not load");
        return;
    }
    shape->setParentItem(window.contentItem());
    const auto close = [&] {
        window.hide();
        shape->setProperty("moving", false);
        shape->setProperty("shown", false);
        shape->setProperty("moving", true);
        QCoreApplication::processEvents();
    };
    int round = 0;
    for (auto _ : state) {
        QSignalSpy frame(&window, &QQuickWindow::frameSwapped);
        // Something new to lay out and draw on every show, as the island has.
        shape->setProperty("text", (++round % 2) ? QStringLiteral("Ready") : QStringLiteral("Ready."));
        shape->setProperty("shown", true);
        window.show();
        const bool drawn = frame.wait(frameWaitMs);
        state.PauseTiming();
        bench::checkWork(showPath, drawn, "the bare window drew no frame");
        close();
        state.ResumeTiming();
    }
    shape->setProperty("shown", true);
    window.show();
    bench::checkWork(showPath, QTest::qWaitFor([&] { return bench::drawsSomething(window.grabWindow()); }, frameWaitMs),
                     "the bare window shows nothing");
    close();
}

BENCHMARK(looks)->Unit(benchmark::kMicrosecond);
BENCHMARK(bareLayouts)->Unit(benchmark::kMicrosecond);
BENCHMARK(showToFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(bareWindowToFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    QGuiApplication app(argc, argv);
    registerInterfaceFonts();
    return vimsel::bench::runRegistered(argc, argv, [] {
        using vimsel::bench::realMs;
        vimsel::bench::printResult(looksPath, realMs("looks"), realMs("bareLayouts"), vimsel::bench::Target::ratio(1.5));
        vimsel::bench::printResult(showPath, realMs("showToFirstFrame"), realMs("bareWindowToFirstFrame"),
                                   vimsel::bench::Target::ratio(1.5));
    });
}
