// The Shortcuts page's rows with every action bound, read against a desktop
// list of 100 GNOME bindings beside an empty one, and the Home page's
// figures and bars over 5,000 kept dictations beside a bare word count of
// the same texts. The target for each is at most 1.5 times its baseline.

#include "FakeSystemShortcutList.h"
#include "BenchMain.h"
#include "ResultLine.h"
#include "StoreBenchFolder.h"

#include "dictation/ShortcutRecorder.h"
#include "kit/KeyNames.h"
#include "kit/WordCount.h"
#include "platform/systemshortcuts/GnomeSystemShortcutList.h"
#include "settingsui/HomePageModel.h"
#include "settingsui/ShortcutsPageModel.h"
#include "store/Store.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

using namespace vimsel;

namespace {

constexpr int kept = 5000;

// The store is built from the preferences and trash objects, so both are made first. Members of a
// derived class are destroyed before those of its base, so the store goes before the two objects
// it was given.
struct Folder : bench::StoreBenchFolder {
    std::unique_ptr<Store> store;
    Folder()
    {
        preferences = std::make_unique<Preferences>(root.filePath(QStringLiteral("preferences.conf")));
        trash = std::make_unique<test::FakeFileTrash>(root.path());
        store = std::make_unique<Store>(data, Store::Services{*preferences, *trash});
    }
};

// Times one read of the page's rows, with everything else made before the loop. Both shortcut
// benchmarks run this body and differ only in `bindings`, so their ratio shows what the desktop
// list adds.
void shortcutRows(benchmark::State& state, int bindings)
{
    Folder folder;
    Settings settings = folder.store->settings();
    settings.customShortcuts.clear();
    // Counting the key code up from 0 gives each action a trigger of its own, though all share the
    // same two modifiers.
    qint64 code = 0;
    for (const auto& action : EnumCases<ShortcutAction>::cases)
        settings.customShortcuts.append(Shortcut{QUuid::createUuid(), action.value,
                                                 {ShortcutTrigger::Kind::key, code++, modifierFlag::control | modifierFlag::option}});
    folder.store->setSettings(settings);
    test::FakeSystemShortcutList system;
    // Bindings none of the shortcuts meet, so every row reads the whole list.
    const QStringList keys{"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"};
    // Odd steps give letters and even ones function keys: i = 13 makes Super+Shift+d, i = 14 makes
    // Primary+Super+F3. As i's parity decides the kind, only b, d, f, h, j and the odd keys F1 to
    // F11 come up, so 100 steps go round 11 different accelerators, and repeats are appended too.
    for (int i = 0; i < bindings; ++i) {
        const QString accelerator = i % 2 ? QStringLiteral("<Super><Shift>") + keys[i % keys.size()]
                                          : QStringLiteral("<Primary><Super>F%1").arg(1 + i % 12);
        // An accelerator that yields no entry is left out, so `bindings` is the most the list can
        // hold.
        if (const auto entry = platform::GnomeSystemShortcutList::acceleratorEntry(accelerator))
            system.list.append(*entry);
    }
    ShortcutRecorder recorder(*folder.store);
    ShortcutsPageModel model({folder.store.get(), &recorder, &system, folder.preferences.get()});
    bench::checkWork("shortcut rows with 100 desktop bindings", model.actionRows().size() > 0,
                     "the page made no rows");
    for (auto _ : state) {
        const QVariantList rows = model.holdRows() + model.actionRows();
        benchmark::DoNotOptimize(rows);
    }
}

void BM_ShortcutRowsWithoutDesktopList(benchmark::State& state)
{
    shortcutRows(state, 0);
}

void BM_ShortcutRowsWithGnomeBindings(benchmark::State& state)
{
    shortcutRows(state, 100);
}

// Newest first, one entry every ten minutes: i = 25 gets bench::sentence(13), a date 15,000 s back
// and 7 s of audio. The whole list reaches back about 34.7 days.
QList<HistoryEntry> history()
{
    QList<HistoryEntry> entries;
    const QDateTime now = QDateTime::currentDateTime();
    for (int i = 0; i < kept; ++i) {
        HistoryEntry entry;
        entry.text = bench::sentence(8 + i % 20);
        entry.date = now.addSecs(-i * 600);
        entry.audioSeconds = 3 + i % 7;
        entries << entry;
    }
    return entries;
}

void BM_HomeFigures(benchmark::State& state)
{
    Folder folder;
    folder.store->setHistory(history());
    HomePageModel::Inputs in;
    in.store = folder.store.get();
    HomePageModel model(std::move(in));
    bench::checkWork("home figures over 5,000 dictations", model.bars().size() > 0, "the page made no bars");
    // The four reads here are matched by four counting passes in BM_BareWordCount. Adding or
    // dropping one calls for the same change there, or the ratio compares unlike work.
    for (auto _ : state) {
        benchmark::DoNotOptimize(model.weekWords());
        benchmark::DoNotOptimize(model.allWords());
        benchmark::DoNotOptimize(model.wordsPerMinute());
        benchmark::DoNotOptimize(model.bars());
    }
}

// The baseline: one word count of every text per figure and the bars.
void BM_BareWordCount(benchmark::State& state)
{
    const QList<HistoryEntry> entries = history();
    for (auto _ : state) {
        qsizetype words = 0;
        // Makes 4 × 5,000 = 20,000 wordCount calls an iteration.
        for (int pass = 0; pass < 4; ++pass) {
            for (const HistoryEntry& entry : entries)
                words += wordCount(entry.text);
        }
        benchmark::DoNotOptimize(words);
    }
}

} // namespace

// main() looks results up by these function names as strings, so a rename has to be made in both
// places.
BENCHMARK(BM_ShortcutRowsWithoutDesktopList);
BENCHMARK(BM_ShortcutRowsWithGnomeBindings);
BENCHMARK(BM_HomeFigures);
BENCHMARK(BM_BareWordCount);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return vimsel::bench::runRegistered(argc, argv, [] {
        using vimsel::bench::printResult;
        using vimsel::bench::realMs;
        using vimsel::bench::Target;
        // Times 1000 turns milliseconds into the µs of the label, so 0.02 ms prints as 20. Both
        // sides are scaled alike, which leaves the ratio unchanged.
        printResult("shortcut rows with 100 desktop bindings", realMs("BM_ShortcutRowsWithGnomeBindings") * 1000,
                    realMs("BM_ShortcutRowsWithoutDesktopList") * 1000, Target::ratio(1.5), "µs");
        printResult("home figures over 5,000 dictations", realMs("BM_HomeFigures"), realMs("BM_BareWordCount"),
                    Target::ratio(1.5));
    });
}
