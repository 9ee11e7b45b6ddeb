/*
 * Drives the helper rail and its task card through a fixture whose clock, pointer, screens, jobs
 * and trash are under the test's control. The models read that state through hooks, so a test
 * changes a field of Rail, calls refresh(), hover(), select() or screenTick(), and then compares
 * the mode, frame and texts. The card reports back through its own hooks: starting a task lands in
 * a list, and closing clears the model's selection. The last tests load the real QML views on top
 * of the same models and check visibility, sizes and that nothing is cut.
 */
#include "helpers/HelperCardModel.h"
#include "helpers/HelperFolders.h"
#include "helpers/HelperRailModel.h"
#include "platform/dates/IcuLocaleDateFormat.h"

#include "CardInside.h"
#include "FakeClock.h"
#include "FakeFileTrash.h"
#include "LogTail.h"
#include "QuickItems.h"
#include "TempDataFolder.h"

#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Vimsel_HelpersPlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_KitPlugin)

#include <cmath>
#include <memory>

using namespace vimsel;
using test::FakeClock;
using test::FakeFileTrash;
using test::TempDataFolder;

namespace {

// Builds a run that began at 09:00 and, unless it is still working, ended at 09:10. The first done
// steps are completed and the rest pending: steps 5 and done 2 give two completed and three
// pending. With the defaults the step list is empty, a case the card's dial has to handle.
Job run(const QString& title, Job::Status status, int steps = 0, int done = 0)
{
    Job job;
    job.title = title;
    job.status = status;
    job.started = QDateTime(QDate(2026, 12, 20), QTime(9, 0));
    if (status != Job::Status::working)
        job.finished = job.started.addSecs(600);
    for (int i = 0; i < steps; ++i)
        job.steps.append({QStringLiteral("step %1").arg(i), i < done ? QStringLiteral("completed") : QStringLiteral("pending")});
    return job;
}

// Helpers made here are pinned, so each one added to the store competes for a row in the rail.
Helper named(const QString& name, const QString& role = QStringLiteral("Finds things."))
{
    Helper helper;
    helper.name = name;
    helper.role = role;
    helper.symbol = QStringLiteral("look:star:peach");
    helper.created = QDateTime(QDate(2026, 1, 1), QTime(9, 0));
    helper.pinned = true;
    return helper;
}

// The first of Qt Quick Controls' QML modules this process has mapped, if any.
QString loadedControls()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    // The message is not empty, so a caller that expects no controls fails here instead of passing
    // without having looked.
    if (!maps.open(QIODevice::ReadOnly))
        return QStringLiteral("no /proc/self/maps");
    static const QRegularExpression controls(QStringLiteral("\\S*/qml/QtQuick/(Controls|Templates)/\\S*"));
    // With no match captured() is an empty string, which callers read as "not loaded".
    return controls.match(QString::fromUtf8(maps.readAll())).captured();
}

// A store seeded with the three pinned presets, a screen of 1920 x 1080
// with a 40-pixel panel at the top, and a pointer the test moves.
struct Rail {
    // The order of these members matters: the trash needs its folder's path, the store needs the
    // data path and the trash, and the model holds on to the card and the hooks' targets. Since
    // members are destroyed in reverse, the model goes before the card, and both go before the
    // state their hooks read.
    TempDataFolder data;
    TempDataFolder trashFolder;
    FakeFileTrash trash{trashFolder.path()};
    HelperFolders store{data.path(), trash};
    FakeClock clock;
    QPointF pointer{100, 100};
    bool enabled = true;
    QHash<QUuid, QList<Job>> jobs;
    // Each screen is its whole area followed by the part left usable, here 1040 pixels high below
    // the panel.
    QList<HelperRailModel::Screen> screens{{QRect(0, 0, 1920, 1080), QRect(0, 40, 1920, 1040)}};
    QList<std::tuple<QString, QString, QUuid>> started;
    QList<QUuid> opened;
    // What the background-job entry answers instead of starting.
    QString refusal;
    int closes = 0;
    platform::IcuLocaleDateFormat dates{QStringLiteral("en_GB")};
    std::unique_ptr<HelperCardModel> card;
    std::unique_ptr<HelperRailModel> model;

    Rail()
    {
        HelperCardModel::Hooks hooks;
        // The hooks capture this, so a Rail must stay at the address where it was built.
        hooks.startJob = [this](const QString& title, const QString& brief, const Helper& helper) {
            if (!refusal.isEmpty())
                return JobStartOutcome::refused(refusal);
            started.append({title, brief, helper.id});
            return JobStartOutcome::ofStart();
        };
        hooks.openJobPage = [this](const QUuid& id) { opened.append(id); };
        hooks.dates = &dates;
        hooks.locale = QStringLiteral("en_GB");
        hooks.close = [this] {
            ++closes;
            // The model doesn't exist yet when this hook is made. That works because the lambda
            // looks the pointer up when the card closes, by which time the constructor has filled
            // it.
            model->select(std::optional<QUuid>());
        };
        card = std::make_unique<HelperCardModel>(hooks);
        HelperRailModel::Inputs in;
        in.store = &store;
        // These hooks read the fixture's fields afresh at each call, so a test can change jobs,
        // enabled, pointer or screens after construction without building a new model.
        in.helperJobs = [this](const QUuid& id) { return jobs.value(id); };
        in.enabled = [this] { return enabled; };
        in.pointer = [this] { return pointer; };
        in.screens = [this] { return screens; };
        in.clock = &clock;
        in.locale = QStringLiteral("en_GB");
        model = std::make_unique<HelperRailModel>(in, *card);
        model->refresh();
    }
    Helper first() const { return store.pinnedHelpers().first(); }
    // The centre of the frame as it is now, so it moves when the rail changes mode. The frame is
    // optional and is dereferenced here, so call this while the rail is shown.
    QPointF inside() const { return QRectF(*model->frame()).center(); }
};

} // namespace

class TstHelperRail : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void sizes_data();
    void sizes();
    void shownOnlyWhenOnWithPins();
    void hover_data();
    void hover();
    void selectAndClose();
    void followsThePointerToAnotherScreen();
    void tabLabel();
    void card();
    void startRule_data();
    void startRule();
    void aRefusedTaskIsKept();
    void anEmptyHookIsNamedInTheLog();
    void whenLabels_data();
    void whenLabels();
    void views();
    void theCardDrawsInsideItself_data();
    void theCardDrawsInsideItself();

private:
    // Held by the test object, so the log folder outlives every test and is removed at the end.
    QTemporaryDir m_logFolder;
};

// Runs once before the other tests. The log folder is pinned and the zone and language are set
// before any Rail is built, so that dates and logs don't depend on the machine's own settings.
void TstHelperRail::initTestCase()
{
    QVERIFY(test::LogTail::pinFolder(m_logFolder.path()));
    qputenv("TZ", "Europe/London");
    qputenv("LANG", "en_GB.UTF-8");
}

// The heights follow the number of rows. A tab takes 28 per row plus 24: 3 rows give 108, 8 rows
// give 248. A list takes 60 per row plus 80: 260 and 560. Nine pinned helpers therefore measure as
// eight. For a card, the longer role adds 14 (259 to 273) and having runs adds 63 (259 to 322).
void TstHelperRail::sizes_data()
{
    QTest::addColumn<int>("extraPinned");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("role");
    QTest::addColumn<int>("runs");
    QTest::addColumn<QSize>("size");
    QTest::newRow("three, tab") << 0 << "tab" << QString() << 0 << QSize(26, 108);
    QTest::newRow("three, list") << 0 << "list" << QString() << 0 << QSize(260, 260);
    QTest::newRow("nine pinned, tab") << 6 << "tab" << QString() << 0 << QSize(26, 248);
    QTest::newRow("nine pinned, list") << 6 << "list" << QString() << 0 << QSize(260, 560);
    QTest::newRow("card, no runs") << 0 << "card" << QString(20, u'r') << 0 << QSize(348, 259);
    QTest::newRow("card, long role") << 0 << "card" << QString(60, u'r') << 0 << QSize(348, 273);
    QTest::newRow("card, six runs") << 0 << "card" << QString(20, u'r') << 6 << QSize(348, 322);
}

void TstHelperRail::sizes()
{
    QFETCH(int, extraPinned);
    QFETCH(QString, state);
    QFETCH(QString, role);
    QFETCH(int, runs);
    QFETCH(QSize, size);
    Rail rail;
    for (int i = 0; i < extraPinned; ++i)
        QVERIFY(rail.store.add(named(QStringLiteral("Extra %1").arg(i))));
    const Helper first = rail.first();
    QVERIFY(rail.store.update(first.id, [&](Helper& helper) { helper.role = role; }));
    for (int i = 0; i < runs; ++i)
        rail.jobs[first.id].append(run(QStringLiteral("Run %1").arg(i), Job::Status::done));
    // The store and the jobs were changed behind the model, so it is refreshed before the state
    // under test is entered.
    rail.model->refresh();
    if (state == QLatin1String("list")) {
        rail.pointer = rail.inside();
        rail.model->hover(true);
    } else if (state == QLatin1String("card")) {
        rail.model->select(first.id.toString());
    }
    QCOMPARE(rail.model->modeName(), state);
    // At most eight rows: with six extra helpers, 3 + 5.
    QCOMPARE(rail.model->rows().size(), 3 + std::min(extraPinned, 5));
    // Flush with the usable area's right edge, centred on its height.
    const QRect frame = *rail.model->frame();
    QCOMPARE(frame.size(), size);
    // QRect::right() is left + width - 1, hence the added one.
    QCOMPARE(frame.right() + 1, 1920);
    // The usable area starts at 40 and is 1040 high, so its middle is 560. A 108 high tab starts
    // at 506; for the 259 high card the division drops the half, 560 - 129 = 431.
    QCOMPARE(frame.top(), 40 + 520 - size.height() / 2);
}

void TstHelperRail::shownOnlyWhenOnWithPins()
{
    Rail rail;
    QCOMPARE(rail.model->modeName(), QStringLiteral("tab"));
    rail.model->select(rail.first().id.toString());
    QCOMPARE(rail.model->modeName(), QStringLiteral("card"));
    // The switch off hides it at once and closes the card.
    rail.enabled = false;
    rail.model->refresh();
    QCOMPARE(rail.model->modeName(), QStringLiteral("hidden"));
    QVERIFY(!rail.model->selected());
    rail.enabled = true;
    rail.model->refresh();
    QCOMPARE(rail.model->modeName(), QStringLiteral("tab"));
    // Unpinning the last helper hides it; no screen hides it too.
    for (const Helper& helper : rail.store.helpers())
        QVERIFY(rail.store.update(helper.id, [](Helper& h) { h.pinned = false; }));
    rail.model->refresh();
    QCOMPARE(rail.model->modeName(), QStringLiteral("hidden"));
    // One helper is pinned again first, so that the missing screen is the one reason left for
    // hiding.
    QVERIFY(rail.store.update(rail.store.helpers().first().id, [](Helper& h) { h.pinned = true; }));
    rail.screens.clear();
    rail.model->refresh();
    QCOMPARE(rail.model->modeName(), QStringLiteral("hidden"));
}

void TstHelperRail::hover_data()
{
    // Where the pointer is at each 0.35 s check after it left (pixels from
    // the list's left edge, negative outside), and the checks after which
    // the list is still open.
    QTest::addColumn<QList<int>>("away");
    QTest::addColumn<int>("openChecks");
    // The distance of 8 itself still counts as near. With -8 then -30 the first check keeps the
    // list and the second closes it, so openChecks is 1.
    QTest::newRow("far at once") << QList<int>{-40} << 0;
    QTest::newRow("within 8, then far") << QList<int>{-8, -30} << 1;
    QTest::newRow("within 8 three times") << QList<int>{-5, -7, -3, -20} << 3;
}

void TstHelperRail::hover()
{
    QFETCH(QList<int>, away);
    QFETCH(int, openChecks);
    Rail rail;
    rail.pointer = rail.inside();
    rail.model->hover(true);
    QCOMPARE(rail.model->modeName(), QStringLiteral("list"));
    // Taken while the list is open, since the offsets count from its left edge and not the tab's:
    // 1920 - 260 = 1660, so -8 puts the pointer at 1652.
    const QRect list = *rail.model->frame();
    rail.model->hover(false);
    const double left = rail.clock.now();
    for (int check = 0; check < away.size(); ++check) {
        rail.pointer = QPointF(list.left() + away[check], list.center().y());
        // Steps to 0.01 s before the next check, counted from the moment of leaving so that errors
        // don't add up; the next advance of 0.02 crosses it. With a delay of 0.35, the first round
        // stops at 0.34 and then 0.36, the second at 0.69 and then 0.71.
        rail.clock.advance(left + HelperRailModel::collapseDelay * (check + 1) - 0.01 - rail.clock.now());
        QCOMPARE(rail.model->modeName(), QStringLiteral("list"));
        rail.clock.advance(0.02);
        QCOMPARE(rail.model->modeName(), check < openChecks ? QStringLiteral("list") : QStringLiteral("tab"));
    }
    // Coming back before the check keeps it open.
    rail.pointer = rail.inside();
    rail.model->hover(true);
    rail.model->hover(false);
    rail.model->hover(true);
    // One second is longer than the delay, so a check left over from hover(false) would have run
    // by now.
    rail.clock.advance(1);
    QCOMPARE(rail.model->modeName(), QStringLiteral("list"));
}

void TstHelperRail::selectAndClose()
{
    Rail rail;
    rail.pointer = rail.inside();
    rail.model->hover(true);
    rail.model->select(rail.first().id.toString());
    QCOMPARE(rail.model->modeName(), QStringLiteral("card"));
    // U+2068 and U+2069 are the Unicode marks that open and close an isolate, keeping a name's
    // writing direction from affecting the text around it.
    QCOMPARE(rail.card->name(), QChar(0x2068) + rail.first().name + QChar(0x2069));
    // Hover does nothing while the card is open.
    rail.model->hover(false);
    rail.clock.advance(2);
    QCOMPARE(rail.model->modeName(), QStringLiteral("card"));
    // Closed with the pointer on the shrunk tab: the list opens again.
    rail.pointer = QPointF(1915, 560);
    // Goes by way of the card's close hook, which clears the model's selection; further down the
    // selection is cleared directly.
    rail.card->close();
    QCOMPARE(rail.model->modeName(), QStringLiteral("list"));
    // Closed with the pointer far away: the tab.
    rail.model->select(rail.first().id.toString());
    rail.pointer = QPointF(200, 200);
    rail.model->select(std::optional<QUuid>());
    QCOMPARE(rail.model->modeName(), QStringLiteral("tab"));
    QVERIFY(!rail.model->expanded());
    // A deleted helper's card gives way to the tab; its id stays selected,
    // so hovering opens nothing until a press outside clears it.
    const Helper gone = rail.first();
    rail.model->select(gone.id.toString());
    QVERIFY(rail.store.remove(gone.id));
    rail.model->refresh();
    QCOMPARE(rail.model->modeName(), QStringLiteral("tab"));
    rail.model->hover(true);
    QCOMPARE(rail.model->modeName(), QStringLiteral("tab"));
}

void TstHelperRail::followsThePointerToAnotherScreen()
{
    Rail rail;
    // Stands to the right of the first screen and ends at 1920 + 1280 = 3200. It has no panel, so
    // both areas are the same.
    rail.screens.append({QRect(1920, 0, 1280, 1024), QRect(1920, 0, 1280, 1024)});
    rail.model->refresh();
    QCOMPARE(rail.model->frame()->right() + 1, 1920);
    rail.pointer = QPointF(2500, 500);
    // Moving the pointer alone changes nothing in the model; the tick is what makes it look at the
    // screens again.
    rail.model->screenTick();
    QCOMPARE(rail.model->frame()->right() + 1, 3200);
    // The 108 high tab starts at 512 - 54 = 458 and its last row is 565; QRect::center() halves
    // their sum and rounds down to 511.
    QCOMPARE(rail.model->frame()->center().y(), 511);
    // A card stays where it is until it closes.
    rail.model->select(rail.first().id.toString());
    rail.pointer = QPointF(100, 100);
    rail.model->screenTick();
    QCOMPARE(rail.model->frame()->right() + 1, 3200);
}

// A helper's name stands isolated, without its controls, wherever the rail
// and its card show or read it.
void TstHelperRail::tabLabel()
{
    Rail rail;
    // The name holds a right-to-left override and a bell character. Both have to vanish, leaving
    // "Adaevil".
    QVERIFY(rail.store.update(rail.first().id, [](Helper& h) { h.name = QStringLiteral("Ada\u202Eevil\u0007"); }));
    const QList<Helper> pinned = rail.store.pinnedHelpers();
    // The finished run comes first, so the status must come from the working run and not simply
    // from the first in the list. No refresh() follows before the label is read, so the label has
    // to ask the jobs hook itself.
    rail.jobs[pinned[1].id] = {run(QStringLiteral("Old"), Job::Status::done),
                               run(QStringLiteral("Compare prices"), Job::Status::working, 5, 2)};
    const auto isolated = [](const QString& name) { return QChar(0x2068) + name + QChar(0x2069); };
    QCOMPARE(rail.model->tabLabel(), QStringLiteral("Helpers: \u2068Adaevil\u2069, %1 is working, %2")
                                         .arg(isolated(pinned[1].name), isolated(pinned[2].name)));
    QCOMPARE(rail.model->rows().at(0).toMap().value("name").toString(), QStringLiteral("\u2068Adaevil\u2069"));
    rail.pointer = rail.inside();
    rail.model->hover(true);
    rail.model->select(pinned[0].id.toString());
    QCOMPARE(rail.card->name(), QStringLiteral("\u2068Adaevil\u2069"));
    QCOMPARE(rail.card->fieldTitle(), QStringLiteral("Task for \u2068Adaevil\u2069"));
    QCOMPARE(rail.card->placeholder(), QStringLiteral("Give \u2068Adaevil\u2069 a task\u2026"));
    const QVariantMap row = rail.model->rows().at(1).toMap();
    QCOMPARE(row.value("status").toString(), QStringLiteral("Working: \u2068Compare prices\u2069, 2 of 5"));
    QCOMPARE(rail.model->rows().at(0).toMap().value("status").toString(), QStringLiteral("Ready"));
}

void TstHelperRail::card()
{
    Rail rail;
    const Helper helper = rail.first();
    HelperCardModel& card = *rail.card;
    // The last argument is the number of things the helper remembers; zero leaves that text empty.
    card.show(helper, {}, 0);
    QCOMPARE(card.placeholder(), QStringLiteral("Give \u2068%1\u2069 a task\u2026").arg(helper.name));
    QCOMPARE(card.subtitle(), helper.role);
    QCOMPARE(card.avatarSize(), 36);
    QCOMPARE(card.remembersText(), QString());
    QVERIFY(card.recent().isEmpty());

    // Five runs for a card that lists four, in the order given, so "Fifth" drops out. Two have no
    // steps and differ in status: "Empty list" must show 1 of 1, "Halted" 0 of 1 and failed.
    const QList<Job> runs{run(QStringLiteral("Plan the trip"), Job::Status::working, 5, 2),
                          run(QStringLiteral("Empty list"), Job::Status::done),
                          run(QStringLiteral("Broke"), Job::Status::failed, 3, 1),
                          run(QStringLiteral("Halted"), Job::Status::stopped), run(QStringLiteral("Fifth"), Job::Status::done)};
    card.show(helper, runs, 1);
    QCOMPARE(card.placeholder(), QStringLiteral("Give \u2068%1\u2069 another task\u2026").arg(helper.name));
    QCOMPARE(card.subtitle(), QStringLiteral("Working: \u2068Plan the trip\u2069, 2 of 5"));
    QCOMPARE(card.avatarSize(), 26);
    QCOMPARE(card.remembersText(), QStringLiteral("Remembers 1 thing"));
    card.show(helper, runs, 2);
    QCOMPARE(card.remembersText(), QStringLiteral("Remembers 2 things"));
    // The dial of each run: steps at least 1, a done run full, failed for
    // failed and stopped ones; the working run says "Now".
    const QVariantList recent = card.recent();
    QCOMPARE(recent.size(), 4);
    const auto dial = [&](int i) {
        const QVariantMap row = recent.at(i).toMap();
        return std::tuple{row.value("steps").toInt(), row.value("done").toInt(), row.value("failed").toBool()};
    };
    QCOMPARE(dial(0), std::tuple(5, 2, false));
    QCOMPARE(dial(1), std::tuple(1, 1, false));
    QCOMPARE(dial(2), std::tuple(3, 1, true));
    QCOMPARE(dial(3), std::tuple(1, 0, true));
    QCOMPARE(recent.at(0).toMap().value("when").toString(), QStringLiteral("Now"));

    // A row opens its run's page and closes the card.
    rail.model->select(helper.id.toString());
    // recent is a copy taken earlier, so the id of its second row still names runs[1] whatever
    // select() made the card show. The pointer rests at (100, 100), far from the rail, so closing
    // ends in the tab and not the list.
    card.openRun(recent.at(1).toMap().value("id").toString());
    QCOMPARE(rail.opened, QList<QUuid>{runs[1].id});
    QCOMPARE(rail.model->modeName(), QStringLiteral("tab"));
}

// The length is counted after trimming: "  ab \t" has six characters but two that count, so it
// doesn't start.
void TstHelperRail::startRule_data()
{
    QTest::addColumn<QString>("task");
    QTest::addColumn<bool>("starts");
    QTest::newRow("two letters") << "ab" << false;
    QTest::newRow("two letters in blanks") << "  ab \t" << false;
    QTest::newRow("three letters") << "abc" << true;
    QTest::newRow("blanks only") << "    " << false;
}

void TstHelperRail::startRule()
{
    QFETCH(QString, task);
    QFETCH(bool, starts);
    Rail rail;
    rail.card->show(rail.first(), {}, 0);
    QCOMPARE(HelperCardModel::canStart(task), starts);
    // canStart() and start() have to agree, so that a button enabled by the one is never turned
    // down by the other's length rule.
    QCOMPARE(rail.card->start(task), starts);
    QCOMPARE(rail.started.size(), starts ? 1 : 0);

    // A long task is titled with its first 40 characters and briefed whole.
    const QString longTask = QStringLiteral("  ") + QString(100, u'x') + QStringLiteral("\n");
    QVERIFY(rail.card->start(longTask));
    // Takes the last entry, because in the "three letters" row the short task has already been
    // recorded before this one.
    const auto [title, brief, helper] = rail.started.last();
    QCOMPARE(title, QString(40, u'x'));
    QCOMPARE(brief, QString(100, u'x'));
    QCOMPARE(helper, rail.first().id);
    QCOMPARE(rail.card->refusal(), QString());
}

// A task the entry refuses is kept in the field, and the card says why
// until the task is edited or another starts.
void TstHelperRail::aRefusedTaskIsKept()
{
    Rail rail;
    rail.card->show(rail.first(), {}, 0);
    // While this text is set, the start hook answers with it and records nothing.
    rail.refusal = QStringLiteral("One job is running and two are waiting.");
    QVERIFY(!rail.card->start(QStringLiteral("find my notes")));
    QVERIFY(rail.started.isEmpty());
    QCOMPARE(rail.card->refusal(), rail.refusal);
    // The rail showing the same helper again (its jobs changed) keeps it.
    rail.card->show(rail.first(), {}, 0);
    QCOMPARE(rail.card->refusal(), rail.refusal);
    rail.card->taskEdited();
    QCOMPARE(rail.card->refusal(), QString());
    QVERIFY(!rail.card->start(QStringLiteral("find my notes")));
    // The refusal from the second try is still on the card here, so the successful start has to
    // clear it without taskEdited().
    rail.refusal.clear();
    QVERIFY(rail.card->start(QStringLiteral("find my notes")));
    QCOMPARE(rail.card->refusal(), QString());
    QCOMPARE(rail.started.size(), 1);
}

// A card or rail built without one of its hooks does nothing on that step,
// and says which hook in the log.
void TstHelperRail::anEmptyHookIsNamedInTheLog()
{
    Rail rail;
    HelperCardModel card{HelperCardModel::Hooks{}};
    // The hooks that feed the model are filled in, while the one for opening settings is left out;
    // its absence is what editInSettings() must report.
    HelperRailModel::Inputs in;
    in.store = &rail.store;
    in.helperJobs = [](const QUuid&) { return QList<Job>(); };
    in.enabled = [] { return true; };
    in.pointer = [] { return QPointF(); };
    in.screens = [&rail] { return rail.screens; };
    in.clock = &rail.clock;
    HelperRailModel model(in, card);
    card.show(rail.first(), {}, 0);
    test::LogTail log;

    QVERIFY(!card.start(QStringLiteral("find my notes")));
    card.openRun(QUuid::createUuid().toString());
    card.openFolder();
    card.openSettings();
    model.editInSettings();
    // Written out before reading, so that entries still waiting in the log are counted.
    DiagnosticLog::shared().flush();
    const QStringList lines = log.lines();
    // Nothing above calls close() directly, so the "close" entry has to come from a step that
    // closes the card as part of its work.
    for (const char* hook : {"start", "job page", "folder", "settings", "close"}) {
        const QString line = QStringLiteral("helpers: the task card has no %1 hook; nothing happens").arg(QLatin1String(hook));
        QVERIFY2(lines.contains(line), qPrintable(lines.join(u'\n')));
    }
    QVERIFY2(lines.contains(QStringLiteral("helpers: the rail has no settings hook; nothing happens")),
             qPrintable(lines.join(u'\n')));
}

void TstHelperRail::whenLabels_data()
{
    // A Sunday evening. 19 hours back is 03:00 and 21 hours back is 01:00, both still Sunday, so
    // the change from hours to a weekday name depends on the hours passed and not on the date. Ten
    // days back still reads "Last week", while fourteen gives the date itself.
    const QDateTime now(QDate(2026, 12, 20), QTime(22, 0));
    QTest::addColumn<QDateTime>("date");
    QTest::addColumn<QString>("label");
    QTest::newRow("19 hours") << now.addSecs(-19 * 3600) << "19 hours ago";
    QTest::newRow("21 hours, same day") << now.addSecs(-21 * 3600) << "Sunday";
    QTest::newRow("10 days") << now.addDays(-10) << "Last week";
    QTest::newRow("14 days") << now.addDays(-14) << "6 Dec";
}

void TstHelperRail::whenLabels()
{
    QFETCH(QDateTime, date);
    QFETCH(QString, label);
    platform::IcuLocaleDateFormat dates(QStringLiteral("en_GB"));
    // Has to be the same moment as in whenLabels_data(), whose dates are counted back from it.
    const QDateTime now(QDate(2026, 12, 20), QTime(22, 0));
    QCOMPARE(HelperCardModel::runWhenLabel(date, now, dates, QStringLiteral("en_GB")), label);
    // A run without an end date is still going.
    QCOMPARE(HelperCardModel::runWhenLabel(std::nullopt, now, dates), QStringLiteral("Now"));
}

// The tab, the list and the card draw what the models say.
void TstHelperRail::views()
{
    // Set before the engine exists, so a warning that mentions qml fails the test from the first
    // load onwards.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("qml")));
    Rail rail;
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    // Creates a view with its model already set, so bindings never see it missing, and fits it to
    // the window. The caller owns the returned item; on failure it is null and the reason is
    // printed.
    const auto load = [&](const char* file, const char* property, QObject* model, QQuickWindow& window) {
        QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Vimsel/Helpers/qml/") + QLatin1String(file)));
        auto* item = qobject_cast<QQuickItem*>(
            component.createWithInitialProperties({{property, QVariant::fromValue(model)}}));
        if (!item)
            qWarning() << component.errorString();
        else {
            item->setParentItem(window.contentItem());
            item->setSize(window.size());
        }
        return item;
    };
    // Away from where the offscreen pointer rests.
    QQuickWindow railWindow;
    railWindow.setGeometry(QRect(QPoint(600, 400), rail.model->frame()->size()));
    // Declared after the engine and the window, so the view is destroyed before both.
    std::unique_ptr<QQuickItem> railView(load("HelperRailView.qml", "rail", rail.model.get(), railWindow));
    QVERIFY(railView);
    railWindow.show();
    QVERIFY(QTest::qWaitForWindowExposed(&railWindow));
    QQuickItem* tab = test::findItem(railView.get(), QStringLiteral("tab"));
    QQuickItem* list = test::findItem(railView.get(), QStringLiteral("list"));
    QVERIFY(tab && list && tab->isVisible() && !list->isVisible());
    QCOMPARE(tab->height(), 108.0);
    rail.pointer = rail.inside();
    rail.model->hover(true);
    // No panel follows the model here, so the test resizes the window and the view itself after
    // the mode changes.
    railWindow.resize(rail.model->frame()->size());
    railView->setSize(railWindow.size());
    QTRY_VERIFY_WITH_TIMEOUT(list->isVisible() && !tab->isVisible(), 20000);
    QCOMPARE(list->height() + 0.0, 260.0);
    // The list ends 8 pixels short of the 260 wide window.
    QCOMPARE(list->x() + list->width(), 260.0 - 8);
    QVERIFY(test::findItem(railView.get(), QStringLiteral("row-") + rail.first().id.toString(QUuid::WithoutBraces)));
    // The rail, as a tab and as a list, shows no control, so none of Qt
    // Quick Controls' modules is loaded for it (the card below has a text
    // field; no test before this one loads a view).
    const QString controls = loadedControls();
    QVERIFY2(controls.isEmpty(), qPrintable(controls));

    rail.model->select(rail.first().id.toString());
    QQuickWindow cardWindow;
    cardWindow.setGeometry(QRect(QPoint(600, 400), rail.model->frame()->size() - QSize(8, 0)));
    std::unique_ptr<QQuickItem> cardView(load("HelperCardView.qml", "card", rail.card.get(), cardWindow));
    QVERIFY(cardView);
    cardWindow.show();
    QVERIFY(QTest::qWaitForWindowExposed(&cardWindow));
    QQuickItem* start = test::findItem(cardView.get(), QStringLiteral("start"));
    QVERIFY(start && !start->isEnabled());
    // Three letters are the least that canStart() accepts, so the button must change from disabled
    // to enabled here.
    test::findItem(cardView.get(), QStringLiteral("task"))->setProperty("text", QStringLiteral("abc"));
    QVERIFY(start->isEnabled());
    // This helper has no jobs, so the hint for a first task takes the place of the recent runs.
    QVERIFY(test::findItem(cardView.get(), QStringLiteral("firstTask"))->isVisible());
    QVERIFY(!test::findItem(cardView.get(), QStringLiteral("recent"))->isVisible());
    // The card's content fits the height the rail gives it.
    QVERIFY(cardView->implicitHeight() <= cardWindow.height());
}

// The rows vary what can push the card's height: the length of the role, the number of runs, the
// memory line and a refusal. A row with four runs also gets a working one, as the test gives that
// status to the first run when runs is 4.
void TstHelperRail::theCardDrawsInsideItself_data()
{
    QTest::addColumn<int>("runs");
    QTest::addColumn<QString>("role");
    QTest::addColumn<int>("remembers");
    QTest::addColumn<QString>("refusal");
    const QString shortRole = QStringLiteral("Finds things.");
    // As long as its two lines hold.
    const QString longRole = QStringLiteral("Finds and compares things on the web, with prices and sources.");
    QTest::newRow("new") << 0 << shortRole << 0 << QString();
    QTest::newRow("remembers one thing") << 0 << shortRole << 1 << QString();
    QTest::newRow("remembers 200 things") << 4 << shortRole << 200 << QString();
    QTest::newRow("a long role, two runs") << 2 << longRole << 12 << QString();
    QTest::newRow("working, four runs") << 4 << longRole << 3 << QString();
    QTest::newRow("a task refused") << 1 << shortRole << 1
                                    << QStringLiteral("One job is running and two are waiting. I'll be able to take "
                                                      "this one when one of them finishes.");
}

// The card in the panel the rail gives it, at every size it takes: every
// row, the footer and a refusal stand inside the card, nothing cut.
void TstHelperRail::theCardDrawsInsideItself()
{
    QFETCH(int, runs);
    QFETCH(QString, role);
    QFETCH(int, remembers);
    QFETCH(QString, refusal);
    QTest::failOnWarning(QRegularExpression(QStringLiteral("qml")));
    Rail rail;
    const Helper helper = rail.first();
    QVERIFY(rail.store.update(helper.id, [&role](Helper& h) { h.role = role; }));
    QList<Job> list;
    for (int i = 0; i < runs; ++i)
        list << run(QStringLiteral("Compare desk prices %1").arg(i + 1), i == 0 && runs == 4 ? Job::Status::working
                                                                                              : Job::Status::done, 4, 2);
    rail.jobs[helper.id] = list;
    // Written before select(), so the facts are there when the card is first shown. Each fact is
    // one list line, and i % 9 + 1 keeps the day to a single digit from 1 to 9.
    QFile memory(rail.store.folder(helper) + QStringLiteral("/MEMORY.md"));
    QVERIFY(memory.open(QIODevice::WriteOnly));
    for (int i = 0; i < remembers; ++i)
        memory.write(QStringLiteral("- 2026-12-0%1: a fact\n").arg(i % 9 + 1).toUtf8());
    // Closing writes out what is still buffered; before that a reader could find fewer facts.
    memory.close();
    rail.model->select(helper.id.toString());
    rail.refusal = refusal;
    // Refused before the view is made, so the view is laid out with the refusal in place from the
    // start.
    if (!refusal.isEmpty())
        QVERIFY(!rail.card->start(QStringLiteral("find my notes")));

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Vimsel/Helpers/qml/HelperCardView.qml")));
    std::unique_ptr<QQuickItem> view(
        qobject_cast<QQuickItem*>(component.createWithInitialProperties({{"card", QVariant::fromValue(rail.card.get())}})));
    QVERIFY2(view, qPrintable(component.errorString()));
    QQuickWindow window;
    view->setParentItem(window.contentItem());
    // As the rail sizes its panel: to the card's content, beside the strip.
    const auto place = [&] {
        // Rounded up, since the panel has whole pixels: a content height of 259.4 needs 260, and
        // cutting it to 259 would clip the last row.
        rail.model->fitCard(int(std::ceil(view->implicitHeight())));
        window.resize(rail.model->frame()->size() - QSize(HelperRailModel::slack, 0));
        view->setSize(window.size());
    };
    // The new width can wrap text differently and change the height again, so the panel is fitted
    // at each change. The window as context ends the connection when it is destroyed, before the
    // view.
    QObject::connect(view.get(), &QQuickItem::implicitHeightChanged, &window, place);
    // The signal reports later changes, so the first fit is made by hand.
    place();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(rail.card->remembersText().isEmpty(), remembers == 0);
    // The layout may take several passes to settle, so the check is repeated for up to 20 s; on
    // failure the message lists the problems that remain.
    QTRY_VERIFY2_WITH_TIMEOUT(test::CardInside::problems(view.get()).isEmpty(),
                 qPrintable(test::CardInside::problems(view.get()).join(u'\n')), 20000);
    QVERIFY(view->implicitHeight() <= window.height());
}

// Supplies main() with the application object that windows need. The moc include follows because
// the Q_OBJECT class is declared in this source file rather than in a header.
QTEST_MAIN(TstHelperRail)
#include "tst_helperrail.moc"
