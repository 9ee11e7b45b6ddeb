// The settings window to its first frame: the first showSettings (the
// window, the sidebar and the page built), and a page switch, each beside
// the same QML in a bare QQuickWindow. The target is at most 1.5 times the
// bare window's time. Run under a real X server (xvfb-run).

#include "FakeTourMusic.h"
#include "BenchMain.h"
#include "ResultLine.h"

#include "app/views/ShellWindows.h"
#include "settingsui/SettingsShellModel.h"
#include "store/Preferences.h"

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

Q_IMPORT_QML_PLUGIN(Vimsel_AppPlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_KitPlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_SpeechPlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_SettingsUiPlugin)

using namespace vimsel;
using Tab = SettingsNavigation::Tab;

namespace {

QQmlEngine& engine()
{
    static QQmlEngine* made = [] {
        auto* engine = new QQmlEngine;
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        // Compiled once before any timing, so neither side pays for it.
        for (const char* file : {"qrc:/qt/qml/Vimsel/App/qml/SettingsWindow.qml",
                                 "qrc:/qt/qml/Vimsel/SettingsUi/qml/SettingsView.qml",
                                 "qrc:/qt/qml/Vimsel/App/qml/PlaceholderPage.qml"})
            QQmlComponent(engine, QUrl(QString::fromLatin1(file)));
        return engine;
    }();
    return *made;
}

// Runs the event loop until `window` shows a new frame; the seconds it took.
double untilFrame(QQuickWindow* window, const std::function<void()>& change)
{
    const auto start = std::chrono::steady_clock::now();
    QSignalSpy frame(window, &QQuickWindow::frameSwapped);
    change();
    frame.wait(5000);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

ShellWindows::Inputs inputs(SettingsNavigation& navigation, Preferences& preferences, test::FakeTourMusic& music)
{
    ShellWindows::Inputs in;
    in.engine = &engine();
    in.navigation = &navigation;
    in.preferences = &preferences;
    in.tourMusic = &music;
    return in;
}

void firstShow(benchmark::State& state)
{
    QTemporaryDir folder;
    test::FakeTourMusic music;
    for (auto _ : state) {
        Preferences preferences(folder.filePath(QStringLiteral("preferences.conf")));
        SettingsNavigation navigation;
        ShellWindows windows(inputs(navigation, preferences, music));
        const auto start = std::chrono::steady_clock::now();
        windows.showSettings(Tab::general);
        QQuickWindow* window = windows.window(WindowHost::Window::settings);
        QSignalSpy frame(window, &QQuickWindow::frameSwapped);
        frame.wait(5000);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}

void firstShowBare(benchmark::State& state)
{
    for (auto _ : state) {
        SettingsNavigation navigation;
        navigation.setTab(Tab::general);
        SettingsShellModel::Inputs in;
        in.navigation = &navigation;
        in.placeholder = QUrl(QStringLiteral("qrc:/qt/qml/Vimsel/App/qml/PlaceholderPage.qml"));
        const auto start = std::chrono::steady_clock::now();
        SettingsShellModel shell(in);
        QQmlComponent component(&engine(), QUrl(QStringLiteral("qrc:/qt/qml/Vimsel/SettingsUi/qml/SettingsView.qml")));
        QQuickWindow window;
        window.resize(820, 640);
        std::unique_ptr<QObject> view(component.createWithInitialProperties({{"shell", QVariant::fromValue(&shell)}}));
        auto* item = qobject_cast<QQuickItem*>(view.get());
        item->setParentItem(window.contentItem());
        item->setSize(window.size());
        QSignalSpy frame(&window, &QQuickWindow::frameSwapped);
        window.show();
        frame.wait(5000);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}

void pageSwitch(benchmark::State& state)
{
    QTemporaryDir folder;
    test::FakeTourMusic music;
    Preferences preferences(folder.filePath(QStringLiteral("preferences.conf")));
    SettingsNavigation navigation;
    ShellWindows windows(inputs(navigation, preferences, music));
    windows.showSettings(Tab::home);
    QQuickWindow* window = windows.window(WindowHost::Window::settings);
    QSignalSpy(window, &QQuickWindow::frameSwapped).wait(5000);
    bool other = false;
    for (auto _ : state) {
        other = !other;
        state.SetIterationTime(untilFrame(window, [&] { navigation.setTab(other ? Tab::style : Tab::home); }));
    }
}

void pageSwitchBare(benchmark::State& state)
{
    QQuickWindow window;
    window.resize(620, 640);
    QQmlComponent component(&engine(), QUrl(QStringLiteral("qrc:/qt/qml/Vimsel/App/qml/PlaceholderPage.qml")));
    std::unique_ptr<QObject> page;
    window.show();
    QSignalSpy(&window, &QQuickWindow::frameSwapped).wait(5000);
    bool other = false;
    for (auto _ : state) {
        other = !other;
        state.SetIterationTime(untilFrame(&window, [&] {
            page.reset(component.createWithInitialProperties(
                {{"heading", other ? QStringLiteral("Style") : QStringLiteral("Home")},
                 {"text", SettingsShellModel::placeholderText()}}));
            auto* item = qobject_cast<QQuickItem*>(page.get());
            item->setParentItem(window.contentItem());
            item->setSize(window.size());
        }));
    }
}

} // namespace

BENCHMARK(firstShow)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
BENCHMARK(firstShowBare)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
BENCHMARK(pageSwitch)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(40);
BENCHMARK(pageSwitchBare)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(40);

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    return vimsel::bench::runRegistered(argc, argv, [] {
        using vimsel::bench::printResult;
        using vimsel::bench::realMs;
        using vimsel::bench::Target;
        printResult("settings window first show", realMs("firstShow"), realMs("firstShowBare"), Target::ratio(1.5));
        printResult("settings page switch", realMs("pageSwitch"), realMs("pageSwitchBare"), Target::ratio(1.5));
    });
}
