// The Skills page with 200 skills of the user's and 500 library entries,
// from its making to the first frame that shows them all, beside the same
// rows (the skill rows and the library group, the library fetched the same
// way) in a bare window. The target is at most 1.5 times the bare window's
// time. Run under a real X server (scripts/with-own-display).

#include "AccountPeer.h"
#include "BenchMain.h"
#include "ResultLine.h"
#include "ViewEngine.h"
#include "CloudFixture.h"
#include "FakeFileTrash.h"

#include "settingsui/CloudSkillsSection.h"
#include "settingsui/SkillsPageModel.h"
#include "store/Store.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <benchmark/benchmark.h>

#include <chrono>

// Both benchmarks follow one path: a Fixture stands up the store and the cloud peer once, then
// each iteration starts the clock, makes its objects and window, runs the event loop until the
// library is in, and stops the clock at the next swapped frame. That time is handed over by hand
// through SetIterationTime. main then sets the page's milliseconds against the bare rows', looking
// both up by the name of the registered function.
Q_IMPORT_QML_PLUGIN(Vimsel_KitPlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_SettingsUiPlugin)

using namespace vimsel;

namespace {

constexpr int ownSkills = 200;
constexpr int libraryEntries = 500;

// Made on the first call and kept until the process ends. The first call must come after main has
// made the QGuiApplication, which a global engine would not wait for.
QQmlEngine& engine()
{
    static QQmlEngine* made = [] {
        auto* engine = new QQmlEngine;
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        // A throwaway component: loading the page's QML here keeps that first load out of the
        // timed loops.
        QQmlComponent(engine, SkillsPageModel::view());
        return engine;
    }();
    return *made;
}

// A Repeater, unlike a ListView, makes the delegates of its whole model, so all 200 rows exist
// even though the window is only 720 high.
const char* bareRows = R"(
import QtQuick
import QtQuick.Layouts
import Vimsel.SettingsUi
Flickable {
    id: bare
    property var rows: []
    property CloudSkillsSection section
    contentHeight: column.implicitHeight
    ColumnLayout {
        id: column
        width: bare.width
        CloudSkillsGroup {
            Layout.fillWidth: true
            section: bare.section
        }
        Repeater {
            model: bare.rows
            delegate: SkillRow {
                required property var modelData
                entry: modelData
            }
        }
    }
}
)";

// The order of the members matters: trash takes its path from f, and store takes both f's
// preferences and trash, so each must be declared after what it uses.
struct Fixture {
    test::CloudFixture f;
    test::FakeFileTrash trash{f.data.path()};
    Store store{f.data.file(QStringLiteral("store")), Store::Services{*f.preferences, trash}};

    Fixture()
    {
        f.storeToken();
        QJsonArray items;
        for (int i = 0; i < libraryEntries; ++i) {
            const QString name = QStringLiteral("Library skill %1").arg(i);
            items.append(QJsonObject{{"slug", QStringLiteral("skill-%1").arg(i)},
                                     {"name", name},
                                     {"summary", name + QStringLiteral(" in a line")}});
        }
        // One reply carries all 500 entries; the waits in both benchmarks compare against this
        // same count.
        f.peer.on("GET", QStringLiteral("/v1/skills"), test::AccountPeer::Reply::json(200, QJsonObject{{"items", items}}));
        // The skills are added to a local value and written back with one setSettings, not with
        // 200 writes.
        Settings settings = store.settings();
        for (int i = 0; i < ownSkills; ++i) {
            Skill skill;
            skill.name = QStringLiteral("Own skill %1").arg(i);
            skill.summary = skill.name + QStringLiteral(" in a line");
            skill.instructions = QStringLiteral("Do it well.");
            skill.sites = {QStringLiteral("example.org")};
            settings.skills << skill;
        }
        store.setSettings(settings);
    }
};

void skillsPage(benchmark::State& state)
{
    // Outside the loop, so filling the store and the peer is not timed, and all iterations share
    // them.
    Fixture fixture;
    QQmlComponent component(&engine(), SkillsPageModel::view());
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        SkillsPageModel::Inputs in;
        in.store = &fixture.store;
        in.cloud = fixture.f.cloud.get();
        // Declared before the window and the item, so it is destroyed after them and the view
        // never outlives its model.
        SkillsPageModel model(in);
        QQuickWindow window;
        window.resize(820, 720);
        std::unique_ptr<QQuickItem> item =
            bench::makeView<QQuickItem>(component, "the skills page", {{"model", QVariant::fromValue(&model)}});
        if (!item) {
            state.SkipWithError("the skills page did not load");
            break;
        }
        // This sets only the visual parent; the unique_ptr still owns the item and deletes it
        // before the window goes.
        item->setParentItem(window.contentItem());
        item->setSize(window.size());
        window.show();
        // The wait runs the event loop, which the reply needs to arrive, and gives up after 10
        // seconds.
        if (!QTest::qWaitFor([&] { return model.library()->items().size() == libraryEntries; }, 10000)) {
            state.SkipWithError("the library did not load");
            break;
        }
        // Watched only from here on, so that a frame swapped while the library was still loading
        // cannot end the measurement.
        QSignalSpy frame(&window, &QQuickWindow::frameSwapped);
        // Asks for a frame even if nothing has changed since the last one; without it the wait
        // below could run out.
        window.update();
        vimsel::bench::checkWork(frame.wait(60000), "a window drew no frame");
        // Read before the item, window and model are destroyed, so their teardown is not counted.
        // The value is in seconds: 0.25 is reported as 250 ms.
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}

void skillsPageBare(benchmark::State& state)
{
    Fixture fixture;
    QQmlComponent component(&engine());
    // Compiled once from the string, before the loop; with an empty URL the types come through the
    // imports alone.
    component.setData(bareRows, QUrl());
    SkillsPageModel::Inputs in;
    in.store = &fixture.store;
    in.cloud = fixture.f.cloud.get();
    // The rows as the page shows them, made before timing.
    const QVariantList rows = SkillsPageModel(in).rows();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        CloudSkillsSection section(fixture.store, *fixture.f.cloud);
        // The fetch is started by hand here and falls inside the timed part, as the page's own
        // does.
        section.load();
        QQuickWindow window;
        window.resize(820, 720);
        std::unique_ptr<QQuickItem> item = bench::makeView<QQuickItem>(
            component, "the bare rows", {{"rows", rows}, {"section", QVariant::fromValue(&section)}});
        if (!item) {
            state.SkipWithError("the bare rows did not load");
            break;
        }
        item->setParentItem(window.contentItem());
        item->setSize(window.size());
        window.show();
        if (!QTest::qWaitFor([&] { return section.items().size() == libraryEntries; }, 10000)) {
            state.SkipWithError("the library did not load");
            break;
        }
        // The same order as in skillsPage: library complete, then the spy, then the request for a
        // frame.
        QSignalSpy frame(&window, &QQuickWindow::frameSwapped);
        window.update();
        vimsel::bench::checkWork(frame.wait(60000), "a window drew no frame");
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}

} // namespace

// UseManualTime makes the library report the times set in the loop instead of its own clock, which
// would include the teardown.
BENCHMARK(skillsPage)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(vimsel::bench::runCount(5));
BENCHMARK(skillsPageBare)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(vimsel::bench::runCount(5));

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    return vimsel::bench::runRegistered(argc, argv, [] {
        using vimsel::bench::printResult;
        using vimsel::bench::realMs;
        using vimsel::bench::Target;
        // The names must match the registered functions. With 150 ms for the page and 100 ms for
        // the bare rows the ratio is 1.5, just at the target.
        printResult("skills page of 200 skills and 500 library entries", realMs("skillsPage"), realMs("skillsPageBare"),
                    Target::ratio(1.5));
    });
}
