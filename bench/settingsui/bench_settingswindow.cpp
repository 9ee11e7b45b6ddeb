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
// Measured (load 12 to 16): first show 72 to 118 ms against 53 to 83 ms
// (1.19 to 1.59 times from run to run). The first show's spread is the X server mapping the window, alike on both
// sides; ours takes 21 to 25 ms of CPU against 11 ms, by perf two thirds of
// it in making the window's QML (the sidebar's rows and the Home page's
// controls and layouts), the Home page's figures under 0.3 % of samples.

#include "FakeCloud.h"
#include "FakeSetupAccess.h"
#include "FakeTourMusic.h"
#include "BenchMain.h"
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
        windows.showSettings(Tab::home);
        QQuickWindow* window = windows.window(WindowHost::Window::settings);
        QSignalSpy frame(window, &QQuickWindow::frameSwapped);
        const bool drawn = frame.wait(frameWaitMs);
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
        QSignalSpy frame(&window, &QQuickWindow::frameSwapped);
        window.show();
        const bool drawn = frame.wait(frameWaitMs);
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
        printResult(showPath, realMs("firstShow"), realMs("firstShowBare"), Target::ratio(1.5));
        printResult(switchPath, realMs("pageSwitch"), realMs("pageSwitchBare"), Target::ratio(1.5));
    });
}
