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
// notice and the code card are now made only when they show. Last measured
// (15 runs, the machine shared with six other builds): before, at a load of
// 18-22, the open 17.7-26.8 ms against 11.1-15.1 (1.36, 2.42 and 1.45 times
// in three runs), the step change 8.0-8.9 against 7.6-8.3 (1.01-1.17);
// after, at a load of 10-40, the open 16.7-20.5 against 10.1-12.7 (1.61,
// 1.80 and 1.65; 2.50 in one run at a load of 40), the step change 5.8-8.9
// against 7.0-7.6 (0.82-1.17). The open's gap to the floor is the first
// page's text layout and font engines and the desk cards' items, and it
// moves with the load from one run to the next.
// Run under a real X server:
//
//   scripts/with-own-display build/bench/bench_welcomewindow [runs]
//
// Target: at most 1.5 times the bare window's time.

#include "FakeCloud.h"
#include "ResultLine.h"
#include "FakeTourMusic.h"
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

    bool show(QQmlComponent& component, const bench::PlainScene& drawn)
    {
        scene.reset();
        scene = bench::makeView<QQuickItem>(component, "the bare window", drawn.properties());
        if (!scene)
            return false;
        scene->setParentItem(window.contentItem());
        scene->setSize(window.size());
        window.show();
        return bench::nextFrame(window);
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
    in.makeOnboardingFlow = [&flows]() -> std::unique_ptr<OnboardingFlow> { return flows.make(); };
    ShellWindows windows(in);
    bool shown = true;
    const double open = bench::medianMs([&] {
        windows.showWelcome();
        QQuickWindow* window = windows.window(WindowHost::Window::welcome);
        shown = shown && window && bench::nextFrame(*window);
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
    const double openBare = bench::medianMs([&] {
        BareWindow bare;
        shown = shown && bare.show(sceneComponent, welcome);
    }, runs);
    if (!shown)
        return 1;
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
