// The welcome window to its first frame: opening it (the flow, the window
// and the first page built), and a step change through go(to:) between the
// help and circle steps, each beside a bare window of plain Qt Quick items
// drawing what ours draws for that step (read off our window: the paper,
// header, page and footer as the same texts, boxes, symbols, fields and
// click areas at the same places), made afresh for each show or step as
// ours makes its page afresh. The step change once measured 4 to 5 times a
// floor that drew only the page in a smaller window: on a loaded machine
// (load 11 to 20, builds beside) ours took 22 to 69 ms to its frame against
// 14 to 17 ms, at load 10 the same code took 10 ms against 8 ms. Its CPU
// time is small (the flow's go and its preferences write under 1 % of the
// run's samples): the wall time is the drawing of the whole window, which
// the floor now does too. The open is timed with every file compiled before,
// so a launch's type loading is not in it: each open makes the flow, the
// window and the first page's items and lays out their text; the failure
// notice and the code card are made only when they show. The line "where
// the open's time goes" gives each side's phases (made, exposed and
// polished, sync, render, swap; medians of the runs). Last measured (15
// runs, the machine shared with other builds): before, at a load of 17,
// the open 16.9-18.1 ms against 9.5-11.2 (1.76, 1.51 and 1.88 times in
// three runs); ours made 6.3, polished 3.4, sync 1.3, render 5.1 against the
// floor's 2.8, 0.9, 0.5 and 2.7. The paper was a canvas painting its 667
// dots in script on every open (3 ms of the polish, more in the render), the
// desk cards were laid out twice an open, and each of the progress's eight
// marks made a capsule, a check, a canvas and a dot. After, at a load of
// 6, the open 11.8-14.0 ms against 8.5-12.2 (1.15, 1.15 and 1.38; 2.13 in
// one run at 17.6 against 8.3), at a load of 8-9 with builds beside
// 14.2-19.3 against 11.3-15.8 (1.29, 1.13, 1.63 and 1.22), at a load of 30
// 15.2-17.7 against 10.1-12.4 (1.50, 1.47 and 1.43); ours made 4.7-7.1,
// polished 0.4-0.5, sync 1.3-1.6, render 5.1-7.1 against 2.8-3.7, 1.0-1.6,
// 0.5-0.7 and 2.8-3.4; the step change 5.7-9.8 against 7.1-8.4. What is left
// of the gap is the desk's tilted cards: the software renderer draws their
// text and rounded boxes through a rotated painter (with no desk, ours
// renders in 1.1 ms against 2.3), where the floor draws them upright, and
// the items of the four cards (2.5 ms of the making); it moves with the load
// from one run to the next.
// Run under a real X server:
//
//   scripts/with-own-display build/bench/bench_welcomewindow [runs]
//
// Target: at most 1.5 times the bare window's time.

#include "FakeCloud.h"
#include "ResultLine.h"
#include "FakeTourMusic.h"
#include "FramePhases.h"
#include "FrameTime.h"
#include "MedianTime.h"
#include "PlainScene.h"
#include "ViewEngine.h"

#include "app/compose/OnboardingComposition.h"
#include "app/views/ShellWindows.h"
#include "onboarding/AccountViews.h"
#include "onboarding/CircleStep.h"
#include "onboarding/WelcomeFlow.h"
#include "store/Preferences.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>
#include <memory>
#include <vector>

Q_IMPORT_QML_PLUGIN(Vimsel_AppPlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_KitPlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_OnboardingPlugin)

using namespace vimsel;

namespace {

const QUrl viewFile(QStringLiteral("qrc:/qt/qml/Vimsel/Onboarding/qml/OnboardingView.qml"));

// A flow with the application's page table, on a fake account.
struct Flows {
    QTemporaryDir folder;
    Preferences preferences{folder.filePath(QStringLiteral("preferences.conf"))};
    test::FakeCloud cloud;
    test::FakeTourMusic music;
    std::function<void(QString)> heard;

    std::unique_ptr<WelcomeFlow> make()
    {
        WelcomeFlow::Services services;
        services.preferences = &preferences;
        services.cloud = &cloud;
        services.pages = OnboardingComposition::pages();
        services.interview.heard = HeardWordsSlot(&heard);
        services.pageModels.insert(WelcomeStep::circle, [](WelcomeFlow& flow, QObject* page) -> QObject* {
            return new CircleStep(flow, page);
        });
        return std::make_unique<WelcomeFlow>(std::move(services));
    }
};

// A bare window of the welcome's size showing `scene`, made afresh.
struct BareWindow {
    QQuickWindow window;
    std::unique_ptr<QQuickItem> scene;

    BareWindow() { window.resize(800, 640); }

    bool show(QQmlComponent& component, const bench::PlainScene& drawn, bench::FramePhases* phases = nullptr)
    {
        if (phases)
            phases->start();
        scene.reset();
        scene = bench::makeView<QQuickItem>(component, "the bare window", drawn.properties());
        if (!scene)
            return false;
        scene->setParentItem(window.contentItem());
        scene->setSize(window.size());
        if (phases)
            phases->madeWindow(window);
        window.show();
        const bool framed = bench::nextFrame(window);
        if (phases && framed)
            phases->framed();
        return framed;
    }
};

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : vimsel::bench::runCount(15);
    QQmlEngine& engine = bench::viewEngine();
    Flows flows;
    AccountViews::shared().cloud = &flows.cloud;
    // Compiled once before any timing, so neither side pays for it.
    for (const QUrl& file : OnboardingComposition::pages())
        QQmlComponent(&engine, file);
    QQmlComponent(&engine, viewFile);
    QQmlComponent(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Vimsel/App/qml/WelcomeWindow.qml")));

    ShellWindows::Inputs in;
    in.engine = &engine;
    in.preferences = &flows.preferences;
    in.tourMusic = &flows.music;
    // The flow's making, timed apart from the window's.
    std::vector<double> flowMs;
    in.makeOnboardingFlow = [&flows, &flowMs]() -> std::unique_ptr<OnboardingFlow> {
        QElapsedTimer made;
        made.start();
        std::unique_ptr<OnboardingFlow> flow = flows.make();
        flowMs.push_back(double(made.nsecsElapsed()) / 1e6);
        return flow;
    };
    ShellWindows windows(in);
    bool shown = true;
    bench::FramePhases phases;
    const double open = bench::medianMs([&] {
        phases.start();
        windows.showWelcome();
        QQuickWindow* window = windows.window(WindowHost::Window::welcome);
        if (window)
            phases.madeWindow(*window);
        shown = shown && window && bench::nextFrame(*window);
        if (shown)
            phases.framed();
    }, runs);
    if (!shown) {
        std::printf("the welcome window did not show\n");
        return 1;
    }

    // What our window draws at the welcome step, and at each step the change goes between.
    QQuickWindow* window = windows.window(WindowHost::Window::welcome);
    bench::nextFrame(*window);
    auto* flow = qobject_cast<WelcomeFlow*>(window->property("flow").value<QObject*>());
    const auto drawnAt = [&](WelcomeStep step) {
        flow->go(step);
        bench::nextFrame(*window);
        bench::nextFrame(*window);
        return bench::PlainScene::read(window->contentItem());
    };
    const bench::PlainScene welcome = bench::PlainScene::read(window->contentItem());
    // Read at circle first, so that the timed changes start from help.
    const bench::PlainScene circle = drawnAt(WelcomeStep::circle);
    const bench::PlainScene help = drawnAt(WelcomeStep::help);
    std::printf("our window draws %lld parts at the welcome step, %lld at help, %lld at circle\n",
                qlonglong(welcome.count()), qlonglong(help.count()), qlonglong(circle.count()));

    QQmlComponent sceneComponent(&engine);
    sceneComponent.setData(bench::PlainScene::component, QUrl());
    bench::FramePhases barePhases;
    const double openBare = bench::medianMs([&] {
        BareWindow bare;
        shown = shown && bare.show(sceneComponent, welcome, &barePhases);
    }, runs);
    if (!shown)
        return 1;
    std::printf("where the open's time goes: ours %s (the flow made in %.1f of it); the bare window %s\n",
                phases.line().c_str(), bench::median(flowMs), barePhases.line().c_str());
    bench::printResult("welcome open to first frame", open, openBare, bench::Target::ratio(1.5));

    // A step change: the flow goes between the help and circle steps.
    bool other = false;
    const double go = bench::medianMs([&] {
        other = !other;
        QSignalSpy swapped(window, &QQuickWindow::frameSwapped);
        flow->go(other ? WelcomeStep::circle : WelcomeStep::help);
        bench::checkWork(swapped.wait(60000), "a window drew no frame");
    }, runs * 2);
    window->close();

    BareWindow bare;
    bare.show(sceneComponent, help);
    const double goBare = bench::medianMs([&] {
        other = !other;
        shown = shown && bare.show(sceneComponent, other ? circle : help);
    }, runs * 2);
    if (!shown)
        return 1;
    bench::printResult("go(to:) to first frame", go, goBare, bench::Target::ratio(1.5));
    return 0;
}
