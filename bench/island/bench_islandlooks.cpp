// The island's looks of wrapping states beside a bare QTextLayout of the
// same texts, and a show up to the first frame beside a bare QQuickWindow of
// the panel's size. Compare each pair's times (target: at most 1.5 times).
#include "BenchMain.h"
#include "FakeAssistantController.h"
#include "FakeClock.h"
#include "FakeDictationController.h"
#include "FakeJobManager.h"
#include "FakeMeetingServices.h"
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
#include <QTextLayout>

#include <benchmark/benchmark.h>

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

void looks(benchmark::State& state)
{
    const QStringList all = texts();
    IslandKeys keys;
    keys.trigger = {QStringLiteral("fn")};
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
    for (auto _ : state) {
        QSignalSpy frame(panel->window(), &QQuickWindow::frameSwapped);
        dictation.setPhase(DictationController::Phase::message(QStringLiteral("Ready")));
        clock.advance(0);
        frame.wait(2000);
        state.PauseTiming();
        dictation.setPhase(DictationController::Phase::idle());
        clock.advance(1);
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}

void bareWindowToFirstFrame(benchmark::State& state)
{
    QQmlEngine engine;
    QQmlComponent component(&engine);
    // A pill with its line, as the island shows on every show.
    component.setData("import QtQuick\n"
                      "Rectangle { property alias text: line.text; width: 420; height: 66; radius: 33; color: 'black'\n"
                      "  Text { id: line; anchors.centerIn: parent; color: 'white'; font.pixelSize: 14 } }",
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
    int round = 0;
    for (auto _ : state) {
        QSignalSpy frame(&window, &QQuickWindow::frameSwapped);
        // Something new to lay out and draw, as the island has on every show.
        shape->setProperty("text", (++round % 2) ? QStringLiteral("Ready") : QStringLiteral("Ready."));
        window.show();
        if (!frame.wait(2000))
            state.SkipWithError("the bare window drew no frame");
        state.PauseTiming();
        window.hide();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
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
        vimsel::bench::printResult("island looks of wrapping states", realMs("looks"), realMs("bareLayouts"),
                                   vimsel::bench::Target::ratio(1.5));
        vimsel::bench::printResult("island show to first frame", realMs("showToFirstFrame"),
                                   realMs("bareWindowToFirstFrame"), vimsel::bench::Target::ratio(1.5));
    });
}
