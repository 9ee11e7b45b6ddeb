// The Dictionary and History pages opened, to their first frame, with 30
// words or dictations of right-to-left overrides, marks and letters
// ("\u202ex \u202c\u202d\u05d0 \u202c\u202b\u0627 \u202c" over and over)
// each as long as stays just within the long-text limit, beside the same
// pages with 30 plain words or dictations just within it. Run under a real
// X server (scripts/with-own-display).
//
// Targets: each page with the right-to-left rows opens within 1 s, and
// within 3 times the plain rows' time (the cost counts what their layout
// does).

#include "FakeLocaleDateFormat.h"
#include "BenchMain.h"
#include "ResultLine.h"
#include "StoreBenchFolder.h"
#include "ViewEngine.h"

#include "kit/LongText.h"
#include "settingsui/DictionaryPageModel.h"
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

Q_IMPORT_QML_PLUGIN(Vimsel_KitPlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_SettingsUiPlugin)

using namespace vimsel;

namespace {

constexpr int rows = 30;

// `piece` repeated to the most letters that stay within the limit.
QString justWithin(const QString& piece)
{
    QString text;
    while (LongText::cost(text + piece) <= LongText::limit)
        text += piece;
    for (const QChar c : piece) {
        if (LongText::cost(text + c) > LongText::limit)
            break;
        text += c;
    }
    return text;
}

QString rowText(bool rightToLeft)
{
    return justWithin(rightToLeft ? QStringLiteral("\u202ex \u202c\u202d\u05d0 \u202c\u202b\u0627 \u202c")
                                  : QStringLiteral("plain words "));
}

struct Folder : bench::StoreBenchFolder {
    std::unique_ptr<Store> store;
    explicit Folder(bool rightToLeft)
    {
        preferences = std::make_unique<Preferences>(root.filePath(QStringLiteral("preferences.conf")));
        trash = std::make_unique<test::FakeFileTrash>(root.path());
        store = std::make_unique<Store>(data, Store::Services{*preferences, *trash});
        const QString text = rowText(rightToLeft);
        Settings settings = store->settings();
        QList<HistoryEntry> history;
        const QDateTime now = QDateTime::currentDateTimeUtc();
        for (int i = 0; i < rows; ++i) {
            settings.vocabulary << VocabEntry{QUuid::createUuid(), text, text, false};
            HistoryEntry entry;
            entry.appName = QStringLiteral("Terminal");
            entry.text = text;
            entry.raw = QStringLiteral("heard");
            entry.date = now.addSecs(-i);
            history << entry;
        }
        store->setSettings(settings);
        store->setHistory(history);
    }
};

// From making the page to its first frame.
double opening(const QUrl& view, QObject* model)
{
    QQuickWindow window;
    window.resize(760, 640);
    window.show();
    QSignalSpy(&window, &QQuickWindow::frameSwapped).wait(5000);
    const auto start = std::chrono::steady_clock::now();
    QQmlComponent component(&bench::viewEngine(), view);
    std::unique_ptr<QQuickItem> page = bench::makeView<QQuickItem>(component, "the page", {{"model", QVariant::fromValue(model)}});
    if (!page)
        return -1;
    page->setParentItem(window.contentItem());
    page->setSize(window.size());
    QSignalSpy(&window, &QQuickWindow::frameSwapped).wait(20000);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void dictionary(benchmark::State& state)
{
    Folder folder(state.range(0) != 0);
    for (auto _ : state) {
        DictionaryPageModel model(folder.store.get());
        const double seconds = opening(DictionaryPageModel::view(), &model);
        if (seconds < 0) {
            state.SkipWithError("the dictionary page did not load");
            return;
        }
        state.SetIterationTime(seconds);
    }
}

void history(benchmark::State& state)
{
    Folder folder(state.range(0) != 0);
    test::FakeLocaleDateFormat dates;
    for (auto _ : state) {
        HistoryPageModel::Inputs in;
        in.store = folder.store.get();
        in.dates = &dates;
        HistoryPageModel model(in);
        const double seconds = opening(HistoryPageModel::view(), &model);
        if (seconds < 0) {
            state.SkipWithError("the history page did not load");
            return;
        }
        state.SetIterationTime(seconds);
    }
}

} // namespace

BENCHMARK(dictionary)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(history)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    return vimsel::bench::runRegistered(argc, argv, [] {
        using vimsel::bench::printResult;
        using vimsel::bench::realMs;
        using vimsel::bench::Target;
        printResult("dictionary page, 30 right-to-left words", realMs("dictionary/1"), realMs("dictionary/0"),
                    Target::limit(1000));
        printResult("dictionary page, 30 right-to-left words beside plain ones", realMs("dictionary/1"),
                    realMs("dictionary/0"), Target::ratio(3.0));
        printResult("history page, 30 right-to-left dictations", realMs("history/1"), realMs("history/0"),
                    Target::limit(1000));
        printResult("history page, 30 right-to-left dictations beside plain ones", realMs("history/1"),
                    realMs("history/0"), Target::ratio(3.0));
    });
}
