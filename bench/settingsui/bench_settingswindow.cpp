// The settings window to its first frame. First show: the window as the
// tray's Settings item opens it (the sidebar and the Home page, over a store
// with a week of dictation), beside a bare window of plain Qt Quick items
// drawing what ours draws (read off our window: the same texts, boxes,
// symbols, fields and click areas at the same places). A page switch
// between the Home and Dictionary pages, each with its model as the
// composition root enters them, beside the bare window's plain page of each
// made anew. Every window must show and draw. The targets are at most 1.5
// times the bare window's time. Run under a real X server (scripts/with-own-display).
//
// The line "where the first show's time goes" gives each side's phases
// (made, exposed and polished, sync, render, swap; medians of the runs).
//
// Measured in four runs each, the old and the new program taking turns
// (load 6 to 9): before, first show 23.6 to 28.1 ms against 11.8 to 15.5
// (1.52 to 2.12 times), page switch 11.2 to 13.4 against 7.4 to 8.9 (1.25
// to 1.80); after, first show 21.9 to 28.1 against 11.1 to 16.9 (1.66 to
// 1.98), page switch 9.7 to 12.8 against 7.0 to 8.4 (1.38 to 1.60). Before,
// the Home page's model went over the history four times on every show and
// turned each entry's date into local time (3.9 % of the run's samples,
// after 0.6 %), every page made a hidden jump bar and every sidebar row a
// hidden badge.
//
// The first show still misses, and all of the gap is in the making: ours
// made 15.9 to 17.0 ms, polished 1.1 to 1.3, sync 2.1 to 2.3, render 3.0
// to 3.2 against the floor's 6.7 to 8.1, 0.7 to 1.2, 1.0 to 1.2 and 3.0 to
// 3.3. Our window makes 447 items (55 of them layouts, 41 loaders, 77
// hidden) where the floor makes the 180 it draws, at about the same cost an
// item (36 against 39 microseconds), so the cost is the number of items the
// window is built from, not one of them: without its Home page our window
// takes 12 ms against 7.5, the "Your keys" group alone 7 ms against 3, and
// dropping all 24 hidden focus rings or the key lines' loaders moved no run
// past its spread (1 to 2 ms). By perf, text layout is 13 % of the run's
// samples and the layouts' completion and arrangement 22 %; about half of
// the text layout (48 % of its samples on the first show, 51 % on the page
// switch) is a wrapping or eliding text laid out again when its layout
// gives it its width, after its first layout at completion. In the page
// switch the pages' models take under 1 % of the samples: the rest is the
// same making of the new page's items (text layout 17 %, layouts 27 %).

#include "FakeCloud.h"
#include "FakeSetupAccess.h"
#include "FakeTourMusic.h"
#include "BenchMain.h"
#include "FramePhases.h"
#include "PlainScene.h"
#include "ResultLine.h"
#include "StoreFixture.h"
#include "ViewEngine.h"

#include "app/views/ShellWindows.h"
#include "settingsui/DictionaryPageModel.h"
#include "settingsui/HomePageModel.h"
#include "settingsui/SettingsShellModel.h"
#include "store/Preferences.h"
#include "store/Store.h"

#include <QColor>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <functional>

Q_IMPORT_QML_PLUGIN(Vimsel_AppPlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_KitPlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_SpeechPlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_SettingsUiPlugin)

using namespace vimsel;
using Tab = SettingsNavigation::Tab;

namespace {

constexpr const char* showPath = "settings window first show with its Home page";
constexpr const char* switchPath = "settings page switch";
// How long a frame may take on a loaded machine.
constexpr int frameWaitMs = 60000;

QQmlEngine& engine()
{
    static QQmlEngine* made = [] {
        auto* engine = new QQmlEngine;
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        // Compiled once before any timing, so neither side pays for it.
        for (const QUrl& file : {QUrl(QStringLiteral("qrc:/qt/qml/Vimsel/App/qml/SettingsWindow.qml")),
                                 QUrl(QStringLiteral("qrc:/qt/qml/Vimsel/SettingsUi/qml/SettingsView.qml")),
                                 HomePageModel::view(), DictionaryPageModel::view()})
            QQmlComponent(engine, file);
        return engine;
    }();
    return *made;
}

// A store with a week of dictation, and the services the window shows.
struct Fixture {
    test::StoreFixture stores;
    std::unique_ptr<Store> store = stores.open();
    test::FakeCloud cloud;
    test::FakeSetupAccess access;
    test::FakeTourMusic music;

    Fixture()
    {
        QList<HistoryEntry> history;
        for (int i = 0; i < 200; ++i) {
            HistoryEntry entry;
            entry.date = QDateTime::currentDateTimeUtc().addSecs(-i * 2900);
            entry.appName = QStringLiteral("Mail");
            entry.text = QStringList(8 + i % 30, QStringLiteral("word")).join(u' ');
            entry.raw = entry.text;
            entry.audioSeconds = 4 + i % 9;
            history << entry;
        }
        store->setHistory(history);
    }

    // The window's inputs: the page table holds the Home and Dictionary
    // pages as the composition root enters them.
    ShellWindows::Inputs inputs(SettingsNavigation& navigation)
    {
        ShellWindows::Inputs in;
        in.engine = &engine();
        in.navigation = &navigation;
        in.preferences = &stores.preferences;
        in.store = store.get();
        in.tourMusic = &music;
        in.cloud = &cloud;
        in.setupAccess = &access;
        in.settingsPages.add(Tab::home, {HomePageModel::view(), [this] {
                                 HomePageModel::Inputs page;
                                 page.store = store.get();
                                 page.show = [](Tab) {};
                                 return std::make_unique<HomePageModel>(std::move(page));
                             }});
        in.settingsPages.add(Tab::dictionary, {DictionaryPageModel::view(), [this] {
                                 return std::make_unique<DictionaryPageModel>(store.get());
                             }});
        return in;
    }
};

// Made by main(), before the benchmarks run.
Fixture* shared = nullptr;
// Where each side's first show spends its time.
bench::FramePhases ourPhases;
bench::FramePhases barePhases;

Fixture& fixture()
{
    return *shared;
}

// Our window as first shown, read once: what the bare window draws.
const bench::PlainScene& ourWindow()
{
    static const bench::PlainScene scene = [] {
        SettingsNavigation navigation;
        ShellWindows windows(fixture().inputs(navigation));
        windows.showSettings(Tab::home);
        QQuickWindow* window = windows.window(WindowHost::Window::settings);
        bench::checkWork(showPath, window && QSignalSpy(window, &QQuickWindow::frameSwapped).wait(frameWaitMs),
                         "our window drew no frame");
        const bench::PlainScene read = bench::PlainScene::read(window->contentItem());
        std::printf("our window draws %lld boxes, %lld texts, %lld symbols or pictures, %lld fields and %lld "
                    "click areas\n",
                    qlonglong(read.boxes.size()), qlonglong(read.texts.size()), qlonglong(read.symbols.size()),
                    qlonglong(read.fields.size()), qlonglong(read.controls.size()));
        return read;
    }();
    return scene;
}

// Runs the event loop until `window` shows a new frame; the seconds it took.
// A frame that never came fails `path`.
double untilFrame(QQuickWindow* window, const std::function<void()>& change, const char* path)
{
    const auto start = std::chrono::steady_clock::now();
    QSignalSpy frame(window, &QQuickWindow::frameSwapped);
    change();
    bench::checkWork(path, frame.wait(frameWaitMs), "a window drew no frame");
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Whether our window shows the page of `tab`, with its model.
bool showsPage(ShellWindows& windows, Tab tab)
{
    QObject* model = windows.settingsShell() ? windows.settingsShell()->pageModel() : nullptr;
    return tab == Tab::home ? qobject_cast<HomePageModel*>(model) != nullptr
                            : qobject_cast<DictionaryPageModel*>(model) != nullptr;
}

void firstShow(benchmark::State& state)
{
    ourWindow();
    for (auto _ : state) {
        SettingsNavigation navigation;
        ShellWindows windows(fixture().inputs(navigation));
        const auto start = std::chrono::steady_clock::now();
        ourPhases.start();
        windows.showSettings(Tab::home);
        QQuickWindow* window = windows.window(WindowHost::Window::settings);
        ourPhases.madeWindow(*window);
        QSignalSpy frame(window, &QQuickWindow::frameSwapped);
        const bool drawn = frame.wait(frameWaitMs);
        if (drawn)
            ourPhases.framed();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        bench::checkWork(showPath, drawn && window->isExposed() && showsPage(windows, Tab::home),
                         "our window did not show its Home page");
    }
}

void firstShowBare(benchmark::State& state)
{
    const QVariantMap shown = ourWindow().properties();
    QQmlComponent component(&engine());
    component.setData(bench::PlainScene::component, QUrl());
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        barePhases.start();
        std::unique_ptr<QQuickItem> scene = bench::makeView<QQuickItem>(component, "the bare window", shown);
        if (!scene) {
            state.SkipWithError("the bare window did not load");
            break;
        }
        QQuickWindow window;
        window.resize(820, 640);
        window.setColor(QColor(0xF7, 0xF6, 0xF2));
        scene->setParentItem(window.contentItem());
        scene->setSize(window.size());
        barePhases.madeWindow(window);
        QSignalSpy frame(&window, &QQuickWindow::frameSwapped);
        window.show();
        const bool drawn = frame.wait(frameWaitMs);
        if (drawn)
            barePhases.framed();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        bench::checkWork(showPath, drawn && window.isExposed(), "the bare window did not show");
    }
}

void pageSwitch(benchmark::State& state)
{
    SettingsNavigation navigation;
    ShellWindows windows(fixture().inputs(navigation));
    windows.showSettings(Tab::home);
    QQuickWindow* window = windows.window(WindowHost::Window::settings);
    bench::checkWork(switchPath, window && QSignalSpy(window, &QQuickWindow::frameSwapped).wait(frameWaitMs),
                     "our window drew no frame");
    bool other = false;
    for (auto _ : state) {
        other = !other;
        const Tab tab = other ? Tab::dictionary : Tab::home;
        state.SetIterationTime(untilFrame(window, [&] { navigation.setTab(tab); }, switchPath));
        bench::checkWork(switchPath, showsPage(windows, tab), "our window did not show the page asked for");
    }
}

// Our window's item named `name`.
QQuickItem* part(QQuickWindow* window, const QString& name)
{
    return window->findChild<QQuickItem*>(name);
}

// The plain sidebar, made once, and the plain page of each tab, made anew
// on each switch as ours is, read off our window at those tabs.
void pageSwitchBare(benchmark::State& state)
{
    SettingsNavigation navigation;
    ShellWindows windows(fixture().inputs(navigation));
    windows.showSettings(Tab::dictionary);
    QQuickWindow* ours = windows.window(WindowHost::Window::settings);
    bench::checkWork(switchPath, ours && QSignalSpy(ours, &QQuickWindow::frameSwapped).wait(frameWaitMs),
                     "our window drew no frame");
    if (!part(ours, QStringLiteral("sidebar")) || !part(ours, QStringLiteral("page"))) {
        state.SkipWithError("our window has no sidebar or page");
        return;
    }
    const bench::PlainScene sidebar = bench::PlainScene::read(part(ours, QStringLiteral("sidebar")));
    const QRectF pageFrame = part(ours, QStringLiteral("page"))->mapRectToScene(
        QRectF(QPointF(), part(ours, QStringLiteral("page"))->size()));
    const bench::PlainScene dictionary = bench::PlainScene::read(part(ours, QStringLiteral("page")));
    untilFrame(ours, [&] { navigation.setTab(Tab::home); }, switchPath);
    const bench::PlainScene home = bench::PlainScene::read(part(ours, QStringLiteral("page")));
    ours->close();
    std::printf("our sidebar draws %lld parts, the page %lld at Dictionary and %lld at Home\n",
                qlonglong(sidebar.count()), qlonglong(dictionary.count()), qlonglong(home.count()));

    QQmlComponent component(&engine());
    component.setData(bench::PlainScene::component, QUrl());
    QQuickWindow window;
    window.resize(820, 640);
    std::unique_ptr<QQuickItem> side = bench::makeView<QQuickItem>(component, "the bare sidebar", sidebar.properties());
    if (!side) {
        state.SkipWithError("the bare window did not load");
        return;
    }
    side->setParentItem(window.contentItem());
    std::unique_ptr<QQuickItem> page;
    window.show();
    bench::checkWork(switchPath, QSignalSpy(&window, &QQuickWindow::frameSwapped).wait(frameWaitMs),
                     "the bare window drew no frame");
    bool other = false;
    for (auto _ : state) {
        other = !other;
        state.SetIterationTime(untilFrame(&window, [&] {
            page.reset();
            page = bench::makeView<QQuickItem>(component, "the bare page", (other ? dictionary : home).properties());
            if (!bench::checkWork(switchPath, bool(page), "the bare page did not load"))
                return;
            page->setParentItem(window.contentItem());
            page->setPosition(pageFrame.topLeft());
            page->setSize(pageFrame.size());
        }, switchPath));
    }
}

} // namespace

BENCHMARK(firstShow)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(vimsel::bench::runCount(10));
BENCHMARK(firstShowBare)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(vimsel::bench::runCount(10));
BENCHMARK(pageSwitch)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(vimsel::bench::runCount(40));
BENCHMARK(pageSwitchBare)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(vimsel::bench::runCount(40));

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    Fixture fixtureMade;
    shared = &fixtureMade;
    return vimsel::bench::runRegistered(argc, argv, [] {
        using vimsel::bench::printResult;
        using vimsel::bench::realMs;
        using vimsel::bench::Target;
        std::printf("where the first show's time goes: ours %s; the bare window %s\n", ourPhases.line().c_str(),
                    barePhases.line().c_str());
        printResult(showPath, realMs("firstShow"), realMs("firstShowBare"), Target::ratio(1.5));
        printResult(switchPath, realMs("pageSwitch"), realMs("pageSwitchBare"), Target::ratio(1.5));
    });
}
