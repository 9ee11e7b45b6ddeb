// A search keystroke on the History page with 5,000 kept dictations, to the
// redrawn frame, beside a plain filter drawing the same 500 texts in a bare
// column. The target is at most twice the plain filter's time. Run under a
// real X server (scripts/with-own-display).

#include "FakeLocaleDateFormat.h"
#include "BenchMain.h"
#include "ResultLine.h"
#include "StoreBenchFolder.h"
#include "ViewEngine.h"

#include "settingsui/HistoryPageModel.h"
#include "store/Store.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtQml/qqmlextensionplugin.h>

#include <benchmark/benchmark.h>

#include <chrono>

// Two benchmarks fill a store with the same kind of history and time one change of the search word
// until the next frame swap. One sets the query on the page's model; the other filters the store's
// history itself and hands the texts to a bare QML list, as the floor to compare with. Both go
// through the same timing helper, with the first frame drawn before the clock starts, and main
// sets one against the other by registered name.
Q_IMPORT_QML_PLUGIN(Vimsel_KitPlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_SettingsUiPlugin)

using namespace vimsel;

namespace {

// At ten minutes apart, the last entry lies 4,999 * 600 = 2,999,400 seconds back, so the history
// spans nearly 35 days.
constexpr int kept = 5000;

struct Folder : bench::StoreBenchFolder {
    std::unique_ptr<Store> store;
    Folder()
    {
        preferences = std::make_unique<Preferences>(root.filePath(QStringLiteral("preferences.conf")));
        trash = std::make_unique<test::FakeFileTrash>(root.path());
        // Holds references to the two objects made just above, which the base owns and which
        // therefore outlive the store.
        store = std::make_unique<Store>(data, Store::Services{*preferences, *trash});
        QList<HistoryEntry> history;
        const QDateTime now = QDateTime::currentDateTimeUtc();
        for (int i = 0; i < kept; ++i) {
            HistoryEntry entry;
            entry.text = bench::sentence(8 + i % 20);
            entry.raw = entry.text;
            entry.appName = QStringLiteral("Notes");
            // Newest first: entry 0 is dated now, entry 6 an hour earlier.
            entry.date = now.addSecs(-i * 600);
            history << entry;
        }
        store->setHistory(history);
    }
};

// Returns seconds, the unit SetIterationTime takes. The change runs on the calling thread inside
// the timed span, and the wait then runs the event loop until the window swaps a frame. A change
// that leads to no redraw would hold the run for the full 60 seconds before the check sees a
// false.
double untilFrame(QQuickWindow* window, const std::function<void()>& change)
{
    const auto start = std::chrono::steady_clock::now();
    QSignalSpy frame(window, &QQuickWindow::frameSwapped);
    change();
    vimsel::bench::checkWork(frame.wait(60000), "a window drew no frame");
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Gives back null if the view can't be made, and the caller must test for it. Setting the parent
// item only places the view in the window's scene: the returned pointer still owns it, so callers
// declare the window first and the view is destroyed before it.
std::unique_ptr<QQuickItem> show(QQuickWindow& window, const QUrl& url, const QVariantMap& properties)
{
    QQmlComponent component(&bench::viewEngine(), url);
    std::unique_ptr<QQuickItem> item = bench::makeView<QQuickItem>(component, "the history page", properties);
    if (!item)
        return nullptr;
    item->setParentItem(window.contentItem());
    item->setSize(window.size());
    window.resize(760, 640);
    window.show();
    vimsel::bench::checkWork(QSignalSpy(&window, &QQuickWindow::frameSwapped).wait(60000), "a window drew no frame");
    return item;
}

void searchKeystroke(benchmark::State& state)
{
    Folder folder;
    test::FakeLocaleDateFormat dates;
    HistoryPageModel::Inputs in;
    // The inputs carry plain pointers, so the store and the date format are declared before the
    // model and outlive it.
    in.store = folder.store.get();
    in.dates = &dates;
    HistoryPageModel model(in);
    QQuickWindow window;
    const auto page = show(window, HistoryPageModel::view(), {{"model", QVariant::fromValue(&model)}});
    if (!page) {
        // After SkipWithError the function has to return without entering the timed loop.
        state.SkipWithError("the history page did not load");
        return;
    }
    bool other = false;
    for (auto _ : state) {
        other = !other;
        // Neither word contains the other, so the matches of the last pass can't simply be
        // narrowed to get the next.
        state.SetIterationTime(
            untilFrame(&window, [&] { model.setQuery(other ? QStringLiteral("budget") : QStringLiteral("roadmap")); }));
    }
}

// The same 500 texts through a plain contains() filter into a bare column.
void plainFilter(benchmark::State& state)
{
    Folder folder;
    QQuickWindow window;
    QQmlComponent component(&bench::viewEngine());
    // The Repeater makes a Text for each string at once, on screen or not, so a pass pays for
    // laying out up to 500 wrapped texts.
    component.setData("import QtQuick\nFlickable { property var texts: []\n contentHeight: column.height\n"
                      " Column { id: column; width: parent.width\n"
                      "  Repeater { model: texts; Text { width: column.width; wrapMode: Text.Wrap; text: modelData } } } }",
                      QUrl());
    std::unique_ptr<QQuickItem> list = bench::makeView<QQuickItem>(component, "the bare list");
    if (!list) {
        state.SkipWithError("the bare list did not load");
        return;
    }
    list->setParentItem(window.contentItem());
    window.resize(760, 640);
    list->setSize(window.size());
    window.show();
    vimsel::bench::checkWork(QSignalSpy(&window, &QQuickWindow::frameSwapped).wait(60000), "a window drew no frame");
    bool other = false;
    for (auto _ : state) {
        other = !other;
        const QString query = other ? QStringLiteral("budget") : QStringLiteral("roadmap");
        state.SetIterationTime(untilFrame(&window, [&] {
            QStringList texts;
            for (const HistoryEntry& entry : folder.store->history()) {
                // The size is tested first, so once 500 texts are found the remaining entries cost
                // no text search.
                if (texts.size() < 500 && entry.text.contains(query, Qt::CaseInsensitive))
                    texts << entry.text;
            }
            // The name must match the property declared in the QML above: for an unknown name,
            // setProperty would only add a dynamic property and the list would stay empty.
            list->setProperty("texts", texts);
        }));
    }
}

} // namespace

BENCHMARK(searchKeystroke)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(vimsel::bench::runCount(20));
BENCHMARK(plainFilter)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(vimsel::bench::runCount(20));

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    return vimsel::bench::runRegistered(argc, argv, [] {
        using vimsel::bench::printResult;
        using vimsel::bench::realMs;
        using vimsel::bench::Target;
        // If the plain filter takes 30 ms, the page may take 60 ms. The names are those of the
        // registered functions, so renaming one means changing it here too.
        printResult("history search keystroke over 5,000 dictations", realMs("searchKeystroke"), realMs("plainFilter"),
                    Target::ratio(2.0));
    });
}
