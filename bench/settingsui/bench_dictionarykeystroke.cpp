// A keystroke in the first row of the Dictionary page, to the redrawn
// frame, with 2,000 words beside the same with one word. The target is at
// most twice the one-word time. Run under a real X server (scripts/with-own-display).

#include "StoreBenchFolder.h"
#include "BenchMain.h"
#include "ResultLine.h"
#include "ViewEngine.h"

#include "settingsui/DictionaryPageModel.h"
#include "store/Settings.h"
#include "store/Store.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtQml/qqmlextensionplugin.h>

#include <benchmark/benchmark.h>

#include <chrono>

// Each run fills a store with the given number of words, opens the page over it in a window and
// times single edits by hand, from the edit call to the next frame swap. Loading the page and
// drawing its first frame stay outside the clock. Both word counts run through one benchmark
// function, and main compares them by their registered names. The imports link the static QML
// plugins in, so the engine can find their modules at run time.
Q_IMPORT_QML_PLUGIN(Vimsel_KitPlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_SettingsUiPlugin)

using namespace vimsel;

namespace {

// The store takes the base's preferences and trash by reference, so both are made first. As a
// member of the derived struct, it is also destroyed before them.
struct Folder : bench::StoreBenchFolder {
    std::unique_ptr<Store> store;
    explicit Folder(int words)
    {
        preferences = std::make_unique<Preferences>(root.filePath(QStringLiteral("preferences.conf")));
        trash = std::make_unique<test::FakeFileTrash>(root.path());
        store = std::make_unique<Store>(data, Store::Services{*preferences, *trash});
        Settings settings = store->settings();
        for (int i = 0; i < words; ++i) {
            VocabEntry entry;
            entry.term = bench::sentence(1 + i % 3);
            entry.soundsLike = bench::sentence(2);
            entry.autoLearned = i % 7 == 0;
            settings.vocabulary << entry;
        }
        store->setSettings(settings);
    }
};

void keystroke(benchmark::State& state)
{
    Folder folder(int(state.range(0)));
    DictionaryPageModel model(folder.store.get());
    QQuickWindow window;
    QQmlComponent component(&bench::viewEngine(), DictionaryPageModel::view());
    std::unique_ptr<QQuickItem> page =
        bench::makeView<QQuickItem>(component, "the dictionary page", {{"model", QVariant::fromValue(&model)}});
    if (!page) {
        state.SkipWithError("the dictionary page did not load");
        return;
    }
    page->setParentItem(window.contentItem());
    window.resize(760, 640);
    // Read after the resize, so the page fills the 760 by 640 window.
    page->setSize(window.size());
    window.show();
    vimsel::bench::checkWork(QSignalSpy(&window, &QQuickWindow::frameSwapped).wait(60000), "the page drew no frame");
    const QString id = folder.store->settings().vocabulary.first().id.toString(QUuid::WithoutBraces);
    bool other = false;
    for (auto _ : state) {
        // A letter typed, then taken back.
        other = !other;
        // The text differs from the last pass each time, so there is a change to draw. The first
        // pass replaces the whole generated term.
        const QString typed = other ? QStringLiteral("Kubernetes") : QStringLiteral("Kubernete");
        const auto start = std::chrono::steady_clock::now();
        QSignalSpy frame(&window, &QQuickWindow::frameSwapped);
        model.editTerm(id, typed);
        // The wait runs the event loop in which the window gets to draw, and gives false after 60
        // seconds without a swap.
        vimsel::bench::checkWork(frame.wait(60000), "a keystroke drew no frame");
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}

} // namespace

// Manual time makes the reported figure the one set in the loop.
BENCHMARK(keystroke)->Arg(1)->Arg(2000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(vimsel::bench::runCount(30));

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    return vimsel::bench::runRegistered(argc, argv, [] {
        using vimsel::bench::printResult;
        using vimsel::bench::realMs;
        using vimsel::bench::Target;
        // If one word takes 4 ms, 2,000 words may take 8 ms.
        printResult("dictionary keystroke with 2,000 words beside one", realMs("keystroke/2000"), realMs("keystroke/1"),
                    Target::ratio(2.0));
    });
}
