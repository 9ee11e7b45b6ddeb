// The welcome window to its first frame: opening it (the flow, the window
// and the first page built), and a step change through go(to:), each beside
// the same QML in a bare QQuickWindow. Run under a real X server:
//
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/bench_welcomewindow [runs]
//
// Target: at most 1.5 times the bare window's time.

#include "FakeCloud.h"
#include "ResultLine.h"
#include "FakeTourMusic.h"
#include "FrameTime.h"
#include "MedianTime.h"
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

// The flow's view in a bare window of the welcome's size.
struct BareWindow {
    QQuickWindow window;
    std::unique_ptr<QQuickItem> view;

    bool show(QQmlEngine& engine, WelcomeFlow& flow)
    {
        QQmlComponent component(&engine, viewFile);
        view = bench::makeView<QQuickItem>(component, "the view", {{QStringLiteral("flow"), QVariant::fromValue(&flow)}});
        if (!view)
            return false;
        window.resize(800, 640);
        view->setParentItem(window.contentItem());
        flow.setWindow(&window);
        window.show();
        return bench::nextFrame(window);
    }
};

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 15;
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

    const double openBare = bench::medianMs([&] {
        std::unique_ptr<WelcomeFlow> flow = flows.make();
        flow->startAtWelcome();
        flow->restoreProgress();
        BareWindow bare;
        shown = shown && bare.show(engine, *flow);
    }, runs);
    if (!shown)
        return 1;
    std::printf("welcome open to first frame %.1f ms, bare window %.1f ms, ratio %.2f (target <= 1.50)\n", open,
                openBare, open / openBare);
    bench::printResult("welcome open to first frame", open, openBare, bench::Target::ratio(1.5));

    // A step change: the flow goes between the help and circle steps.
    windows.showWelcome();
    QQuickWindow* window = windows.window(WindowHost::Window::welcome);
    bench::nextFrame(*window);
    auto* flow = qobject_cast<WelcomeFlow*>(window->property("flow").value<QObject*>());
    bool other = false;
    const double go = bench::medianMs([&] {
        other = !other;
        QSignalSpy swapped(window, &QQuickWindow::frameSwapped);
        flow->go(other ? WelcomeStep::circle : WelcomeStep::help);
        swapped.wait(5000);
    }, runs * 2);
    window->close();

    // The bare side: the same pages made afresh in a bare window.
    std::unique_ptr<WelcomeFlow> bareFlow = flows.make();
    QQuickWindow bare;
    bare.resize(800, 512);
    bare.show();
    bench::nextFrame(bare);
    std::unique_ptr<QQuickItem> page;
    const QHash<WelcomeStep, QUrl> pages = OnboardingComposition::pages();
    const double goBare = bench::medianMs([&] {
        other = !other;
        QSignalSpy swapped(&bare, &QQuickWindow::frameSwapped);
        const WelcomeStep step = other ? WelcomeStep::circle : WelcomeStep::help;
        bareFlow->go(step);
        page.reset();
        QQmlComponent component(&engine, pages.value(step));
        page = bench::makeView<QQuickItem>(component, "the page", {{QStringLiteral("flow"), QVariant::fromValue(bareFlow.get())}});
        if (!page) {
            shown = false;
            return;
        }
        page->setParentItem(bare.contentItem());
        page->setSize(bare.size());
        swapped.wait(5000);
    }, runs * 2);
    if (!shown)
        return 1;
    std::printf("go(to:) to first frame %.1f ms, bare page change %.1f ms, ratio %.2f (target <= 1.50)\n", go, goBare,
                go / goBare);
    bench::printResult("go(to:) to first frame", go, goBare, bench::Target::ratio(1.5));
    return 0;
}
