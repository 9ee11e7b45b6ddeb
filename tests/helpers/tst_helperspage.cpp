/*
 * Tests the helpers page by calling its models directly, then loads the real QML view and looks
 * for its items. Page supplies a store, a job list, preferences and counters; a test changes
 * these, calls a model and compares the texts or records that come out. The page model holds one
 * editor sheet at a time, opened by newHelper or edit and gone after a cancel, a save that works
 * or a delete. The environment set in initTestCase lasts for the tests that follow.
 */
#include "helpers/HelperEditorModel.h"
#include "helpers/HelperFolders.h"
#include "helpers/HelperStatus.h"
#include "helpers/HelpersPageModel.h"
#include "helpers/JobOrganizerModel.h"
#include "helpers/TodaysIdeasModel.h"
#include "kit/Latch.h"
#include "platform/dates/IcuLocaleDateFormat.h"
#include "store/JsonCoding.h"
#include "store/Preferences.h"

#include "HelpersPageFixture.h"
#include "QuickItems.h"

#include <QDir>
#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// The modules are linked in as static plugins. These macros refer to each plugin by name so that
// the linker keeps it; without them the engine in pageView would not find the modules' types.
Q_IMPORT_QML_PLUGIN(Vimsel_HelpersPlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_KitPlugin)

#include <memory>

using namespace vimsel;
using test::finished;
using test::now;
using Page = test::HelpersPageFixture;

class TstHelpersPage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void tiles();
    void pinAndRailSwitch();
    void newHelper();
    void editExisting();
    void saveFailureKeepsTheSheet();
    void deleteMessage_data();
    void deleteMessage();
    void memorySection();
    void organizerCandidates();
    void organizerGiveAndUndo();
    void organizerNote();
    void namesStayInsideTheirSentences_data();
    void namesStayInsideTheirSentences();
    void ideasNextLook_data();
    void ideasNextLook();
    void ideasStartAndLook();
    void pageView();
};

// QtTest calls this once before the other slots. Expected texts such as "20 Dec" depend on
// language and zone, so both are fixed rather than taken from the machine.
void TstHelpersPage::initTestCase()
{
    qputenv("TZ", "Europe/London");
    qputenv("LANG", "en_GB.UTF-8");
}

void TstHelpersPage::tiles()
{
    Page page;
    QVERIFY(page.store.add(Helper{QUuid::createUuid(), QStringLiteral("Planner"), {}, QStringLiteral("look:clock:peach"),
                                  {}, now, std::nullopt, 0, false}));
    // Four helpers: two rows, the second with one tile and two clear cells.
    const QVariantList rows = page.page->tileRows();
    QCOMPARE(rows.size(), 2);
    const QVariantList second = rows.at(1).toList();
    QCOMPARE(second.size(), 3);
    // U+2068 and U+2069 open and close a directional isolate around the name, so that a
    // right-to-left name cannot reorder the words beside it. Later expected texts carry the same
    // pair.
    QCOMPARE(second.at(0).toMap().value("name").toString(), QStringLiteral("\u2068Planner\u2069"));
    QVERIFY(second.at(1).toMap().isEmpty() && second.at(2).toMap().isEmpty());
    QCOMPARE(second.at(0).toMap().value("status").toString(), QStringLiteral("No tasks yet"));

    // The older working job shows, with at least one step for the mark.
    const Helper scout = page.store.helpers().first();
    Job newer = finished(QStringLiteral("Newer"));
    newer.helperID = scout.id;
    // A Job left at its defaults counts as working, while one from finished() does not. The
    // finished job stands first in the list, so the tile must look past it instead of taking the
    // helper's first job.
    Job older;
    older.title = QStringLiteral("Compare CRM prices");
    older.helperID = scout.id;
    page.jobs = {newer, older};
    const QVariantMap tile = page.page->tileRows().at(0).toList().at(0).toMap();
    QCOMPARE(tile.value("working").toString(), QStringLiteral("Working on \u2068Compare CRM prices\u2069"));
    QCOMPARE(tile.value("done").toInt(), 0);
    QCOMPARE(tile.value("total").toInt(), 1);

    // No helpers: no rows.
    for (const Helper& helper : page.store.helpers())
        QVERIFY(page.store.remove(helper.id));
    QVERIFY(page.page->tileRows().isEmpty());
}

void TstHelpersPage::pinAndRailSwitch()
{
    Page page;
    const Helper scout = page.store.helpers().first();
    page.page->pin(scout.id.toString(), false);
    QCOMPARE(page.store.helper(scout.id)->pinned, false);
    QCOMPARE(page.store.helper(scout.id)->name, scout.name);

    QVERIFY(page.page->dockOn());
    page.page->setDockOn(false);
    QVERIFY(!HelperStore::dockEnabled(page.preferences));
    // One refresh for each switch: 0 to 1 here, 1 to 2 below. The count also shows that the pin()
    // call and the read of dockOn() above asked for none.
    QCOMPARE(page.dockRefreshes, 1);
    page.page->setDockOn(true);
    QVERIFY(HelperStore::dockEnabled(page.preferences));
    QCOMPARE(page.dockRefreshes, 2);
}

void TstHelpersPage::newHelper()
{
    Page page;
    const qsizetype before = page.store.helpers().size();
    page.page->newHelper();
    // The sheet goes away on cancel() and on a save that works, so this reference is good only
    // until the cancel below. The second sheet is fetched through page.editor() again.
    HelperEditorModel& editor = page.editor();
    QVERIFY(editor.isNew());
    QVERIFY(editor.changingLook());
    QCOMPARE(editor.symbol(), QStringLiteral("look:magnifier:sky"));
    QCOMPARE(editor.confirmLabel(), QStringLiteral("Add helper"));
    QVERIFY(!editor.canSave());
    QVERIFY(!editor.save());
    QVERIFY(editor.pinned());
    QCOMPARE(editor.glyphs().first().toMap().value("label").toString(), QStringLiteral("Magnifier"));
    QCOMPARE(editor.pastels().last().toMap().value("label").toString(), QStringLiteral("Peach"));

    // Cancel stores nothing.
    editor.cancel();
    QVERIFY(!page.page->editor());
    QCOMPARE(page.store.helpers().size(), before);

    // A 70-character name in blanks: the label takes 24, the store 60.
    page.page->newHelper();
    const QString name = QString(70, u'n');
    // Trimming comes before cutting. The 73 characters trim to 70 letters, of which the label
    // keeps 24 and the store 60; cutting first would spend two places on the leading blanks and
    // leave 22 and 58.
    page.editor().setName(QStringLiteral("  ") + name + QStringLiteral(" "));
    page.editor().setRole(QStringLiteral(" Plans trips. "));
    page.editor().setGlyph(QStringLiteral("clock"));
    page.editor().setPastel(QStringLiteral("mint"));
    QCOMPARE(page.editor().confirmLabel(), QStringLiteral("Add ") + QString(24, u'n'));
    QVERIFY(page.editor().save());
    QVERIFY(!page.page->editor());
    const Helper added = page.store.helpers().last();
    QCOMPARE(added.name, QString(60, u'n'));
    QCOMPARE(added.role, QStringLiteral(" Plans trips. "));
    QCOMPARE(added.symbol, QStringLiteral("look:clock:mint"));
    QVERIFY(added.pinned);
}

void TstHelpersPage::editExisting()
{
    Page page;
    const Helper scout = page.store.helpers().first();
    page.page->edit(scout.id.toString());
    HelperEditorModel& editor = page.editor();
    QVERIFY(!editor.isNew());
    QVERIFY(!editor.changingLook());
    QCOMPARE(editor.confirmLabel(), QStringLiteral("Save"));
    editor.setName(QStringLiteral("   "));
    QCOMPARE(editor.shownName(), QStringLiteral("Helper"));
    QVERIFY(!editor.canSave());
    // A look chosen and then cancelled leaves the stored look.
    editor.setName(QStringLiteral("Scout"));
    // The sheet works on its own copy of the look. Setting the glyph swaps that part alone and
    // keeps the sky pastel, and the store sees nothing before save().
    editor.changeLook();
    editor.setGlyph(QStringLiteral("star"));
    QCOMPARE(editor.symbol(), QStringLiteral("look:star:sky"));
    editor.cancel();
    QCOMPARE(page.store.helper(scout.id)->symbol, scout.symbol);
}

void TstHelpersPage::saveFailureKeepsTheSheet()
{
    Page page;
    const Helper scout = page.store.helpers().first();
    page.page->edit(scout.id.toString());
    page.editor().setName(QStringLiteral("Scout Two"));
    // helpers.json cannot be replaced: a folder stands in its place.
    const QString list = QDir(page.store.root()).filePath(QStringLiteral("helpers.json"));
    // A file cannot be put in place of a folder, so the next write of the list fails. The store
    // has already read its helpers and goes on from memory.
    QVERIFY(QFile::remove(list));
    QVERIFY(QDir().mkpath(list + QStringLiteral("/kept")));
    QVERIFY(!page.editor().save());
    // A failed save must lose nothing on either side: the typed name stays in the open sheet for
    // another try, and the store's record keeps the old one, as on disk before.
    QVERIFY(page.page->editor());
    QCOMPARE(page.editor().name(), QStringLiteral("Scout Two"));
    QCOMPARE(page.store.helper(scout.id)->name, scout.name);
}

void TstHelpersPage::deleteMessage_data()
{
    QTest::addColumn<int>("facts");
    QTest::addColumn<int>("runs");
    QTest::addColumn<bool>("pinned");
    QTest::addColumn<QString>("message");
    // The message is built from parts that drop out. With no facts the folder goes alone and the
    // wording is "it"; a fact adds the memory and turns it to "them". With no runs the job
    // sentence is left out, and the rail sentence needs the pin.
    QTest::newRow("nothing") << 0 << 0 << false
                             << "Its folder goes to the Bin, so you can put it back from there.";
    QTest::newRow("one fact, two runs")
        << 1 << 2 << false
        << "Its folder and its memory of 1 fact go to the Bin, so you can put them back from there. Its 2 past jobs stay "
           "in your job history.";
    QTest::newRow("three facts, two runs, pinned")
        << 3 << 2 << true
        << "Its folder and its memory of 3 facts go to the Bin, so you can put them back from there. Its 2 past jobs "
           "stay in your job history. It leaves the rail.";
    QTest::newRow("one run") << 0 << 1 << false
                             << "Its folder goes to the Bin, so you can put it back from there. Its 1 past job stays "
                                "in your job history.";
}

void TstHelpersPage::deleteMessage()
{
    QFETCH(int, facts);
    QFETCH(int, runs);
    QFETCH(bool, pinned);
    QFETCH(QString, message);
    Page page;
    const Helper scout = page.store.helpers().first();
    for (int i = 0; i < facts; ++i)
        page.store.remember(QStringLiteral("fact %1").arg(i), scout);
    // Past jobs are counted from the job list by helperID. The helper's own runs field is not
    // touched here, so a count taken from it would miss these jobs.
    for (int i = 0; i < runs; ++i) {
        Job job = finished(QStringLiteral("Run %1").arg(i));
        job.helperID = scout.id;
        page.jobs.append(job);
    }
    page.page->edit(scout.id.toString());
    // The message follows the sheet's pin switch, not the stored one.
    page.editor().setPinned(pinned);
    QCOMPARE(page.editor().deleteMessage(), message);
    QCOMPARE(page.editor().deleteTitle(), QStringLiteral("Delete \u2068%1\u2069?").arg(scout.name));
    // Without a name the title and label switch to wording that needs none, instead of an empty
    // pair of marks. Deleting still works although this sheet could not be saved.
    page.editor().setName(QString());
    QCOMPARE(page.editor().deleteTitle(), QStringLiteral("Delete this helper?"));
    QCOMPARE(page.editor().deleteLabel(), QStringLiteral("Move it to the Bin"));
    page.editor().confirmDelete();
    QVERIFY(!page.page->editor());
    QVERIFY(!page.store.helper(scout.id));
}

void TstHelpersPage::memorySection()
{
    Page page;
    const Helper scout = page.store.helpers().first();
    page.page->edit(scout.id.toString());
    QCOMPARE(page.editor().countLine(), QStringLiteral("0 facts \u00b7 0 KB of 40 KB"));
    QVERIFY(page.editor().factRows().isEmpty());
    page.editor().cancel();

    page.store.remember(QStringLiteral("Prefers window seats on long flights"), scout);
    // remember() is given no job, so the row's "From" has to be worked out from the job list. This
    // job offers the link: it carries the helper's id, and its summary holds the fact's words.
    Job flights = finished(QStringLiteral("Book flights"), QStringLiteral("Prefers window seats on long flights, noted."));
    flights.helperID = scout.id;
    page.jobs = {flights};
    page.page->edit(scout.id.toString());
    // The stored line takes about 50 bytes and shows as 1 KB, so the size is rounded up, not to
    // the nearest.
    QCOMPARE(page.editor().countLine(), QStringLiteral("1 fact \u00b7 1 KB of 40 KB"));
    const QVariantMap row = page.editor().factRows().first().toMap();
    QCOMPARE(row.value("day").toString(), QStringLiteral("20 Dec"));
    QCOMPARE(row.value("text").toString(), QStringLiteral("Prefers window seats on long flights"));
    QCOMPARE(row.value("from").toString(), QStringLiteral("From \u2068Book flights\u2069"));
}

void TstHelpersPage::organizerCandidates()
{
    Page page;
    for (int i = 0; i < 6; ++i)
        page.jobs.append(finished(QStringLiteral("Job %1").arg(i)));
    Job helped = finished(QStringLiteral("Helped"));
    helped.helperID = page.store.helpers().first().id;
    Job failed = finished(QStringLiteral("Failed"));
    failed.status = Job::Status::failed;
    // Three jobs that must not be offered go in front: one without a summary, one failed and one
    // that already has a helper. The six that qualify then stand at places 3 to 8, so at(3) below
    // is Job 0.
    page.jobs.prepend(finished(QStringLiteral("No summary"), std::nullopt));
    page.jobs.prepend(failed);
    page.jobs.prepend(helped);
    const auto titles = [&] {
        QStringList out;
        for (const Job& job : page.organizer().candidates())
            out.append(job.title);
        return out;
    };
    QCOMPARE(titles(), (QStringList{"Job 0", "Job 1", "Job 2", "Job 3", "Job 4"}));
    page.organizer().dismiss(json::uuidText(page.jobs.at(3).id));
    QCOMPARE(titles(), (QStringList{"Job 1", "Job 2", "Job 3", "Job 4", "Job 5"}));
    QVERIFY(page.organizer().shown());
    QCOMPARE(page.organizer().candidateRows().first().toMap().value("detail").toString(), QStringLiteral("Yesterday"));

    // With 200 ids kept, one more drops the oldest.
    QStringList ids;
    for (int i = 0; i < 200; ++i)
        ids.append(json::uuidText(QUuid::createUuid()));
    // This overwrites what the first dismissal left, with ids that belong to no job here.
    // Dismissing Job 1, at place 4, makes 201, so ids.at(0) falls off the front and ids.at(1)
    // becomes the first.
    page.preferences.setString(QStringLiteral("organizedJobs"), ids.join(u','));
    page.organizer().dismiss(json::uuidText(page.jobs.at(4).id));
    const QStringList kept = page.preferences.value(QStringLiteral("organizedJobs")).toString().split(u',');
    QCOMPARE(kept.size(), 200);
    QCOMPARE(kept.first(), ids.at(1));

    // No helpers: the card hides.
    for (const Helper& helper : page.store.helpers())
        QVERIFY(page.store.remove(helper.id));
    QVERIFY(!page.organizer().shown());
}

void TstHelpersPage::organizerGiveAndUndo()
{
    Page page;
    const Helper scout = page.store.helpers().first();
    page.store.remember(QStringLiteral("An older line"), scout);
    // The summary opens with blank lines and has a second line of text. The note takes the first
    // line that holds text, so "More." stays out.
    const Job job = finished(QStringLiteral("Trip"), QStringLiteral("\n\nThree hotels near the venue.\nMore."));
    page.jobs = {job};
    page.organizer().give(json::uuidText(job.id), json::uuidText(scout.id));
    // No job is left to offer, yet the card stays shown, since it still has the gift to report and
    // to undo.
    QVERIFY(page.organizer().candidates().isEmpty());
    QVERIFY(page.organizer().shown());
    QCOMPARE(page.organizer().givenLine(), QStringLiteral("\u2068%1\u2069 now remembers \u2068Trip\u2069.").arg(scout.name));
    QCOMPARE(page.organizer().givenDetail(),
             QStringLiteral("Added to its memory: \u201cEarlier job \u201cTrip\u201d: Three hotels near the venue.\u201d"));
    QVERIFY(page.memory(scout).contains(QStringLiteral(": Earlier job \u201cTrip\u201d: Three hotels near the venue. (folder: /jobs/Trip)")));

    // Newer lines stay; only the gift's line goes, and the job comes back.
    page.store.remember(QStringLiteral("A newer line"), scout);
    // The gift's line now stands in the middle. Cutting the last line would take the newer one,
    // and putting the memory back as it was before the gift would lose that line too, so the
    // gift's own line has to be found.
    page.organizer().undo();
    const QString memory = page.memory(scout);
    QVERIFY(!memory.contains(QStringLiteral("Trip")));
    QVERIFY(memory.contains(QStringLiteral("An older line")) && memory.contains(QStringLiteral("A newer line")));
    QCOMPARE(page.organizer().candidates().size(), 1);
    QCOMPARE(page.organizer().givenLine(), QString());
}

void TstHelpersPage::organizerNote()
{
    Job job = finished(QStringLiteral("Long"), QString(300, u'r'));
    QCOMPARE(JobOrganizerModel::note(job, QStringLiteral("/f")),
             QStringLiteral("Earlier job \u201cLong\u201d: ") + QString(220, u'r') + QStringLiteral(" (folder: /f)"));
    // Runs of blanks count as one and the date in front is passed over, so "x  y" finds "-
    // 2026-01-01: x y". The empty result means that the only line was removed.
    QCOMPARE(JobOrganizerModel::removingMemoryLine(QStringLiteral("x  y"), QStringLiteral("- 2026-01-01: x y\n")), QString());
    // nullopt says that no line matched, which keeps this case apart from the empty text above.
    QCOMPARE(JobOrganizerModel::removingMemoryLine(QStringLiteral("x"), QStringLiteral("- a\n- b\n")), std::nullopt);
    // Two lines match and the last one goes: taking the first would leave a, c, b. The blank line
    // is dropped too, and the result ends with a line feed.
    QCOMPARE(JobOrganizerModel::removingMemoryLine(QStringLiteral("b"), QStringLiteral("- a\n\n- b\n- c\n- b")),
             QStringLiteral("- a\n- b\n- c\n"));
}

// A helper's name and a job's title stand isolated in the page's sentences,
// without their controls, whatever they hold.
void TstHelpersPage::namesStayInsideTheirSentences_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("shownName");
    QTest::addColumn<QString>("shownTitle");
    // U+202E makes the text after it run right to left, so this title would be shown as
    // "pirT.pdf". The mark is dropped and the letters keep their stored order.
    QTest::newRow("right-to-left overrides") << QStringLiteral("Scout\u202E-lived") << QStringLiteral("\u202Efdp.Trip")
                                             << "Scout-lived" << "fdp.Trip";
    // Control characters vanish, but a line break becomes a space so that the words stay apart. An
    // isolate opened by U+2066 would otherwise use up the page's own closing mark.
    QTest::newRow("controls and a line break") << QStringLiteral("Sco\u0007ut\nTwo") << QStringLiteral("Tr\u001Bip\u2066")
                                               << "Scout Two" << "Trip";
    QTest::newRow("lone surrogates") << QStringLiteral("Scout") + QChar(0xD800) << QChar(0xDC00) + QStringLiteral("Trip")
                                     << QStringLiteral("Scout\uFFFD") << QStringLiteral("\uFFFDTrip");
    QTest::newRow("right-to-left names") << QStringLiteral("\u05D3\u05E0\u05D4") << QStringLiteral("\u05D8\u05D9\u05D5\u05DC 2")
                                         << QStringLiteral("\u05D3\u05E0\u05D4") << QStringLiteral("\u05D8\u05D9\u05D5\u05DC 2");
}

void TstHelpersPage::namesStayInsideTheirSentences()
{
    QFETCH(QString, name);
    QFETCH(QString, title);
    QFETCH(QString, shownName);
    QFETCH(QString, shownTitle);
    const auto isolated = [](const QString& text) { return QChar(0x2068) + text + QChar(0x2069); };
    Page page;
    // The store keeps the name exactly as given, as the comparison below shows; the cleaning
    // happens where a sentence is made.
    QVERIFY(page.store.update(page.store.helpers().first().id, [&name](Helper& helper) { helper.name = name; }));
    const Helper named = page.store.helpers().first();
    QCOMPARE(named.name, name);
    Job working;
    working.title = title;
    working.helperID = named.id;
    page.jobs = {working};
    const QVariantMap tile = page.page->tileRows().at(0).toList().at(0).toMap();
    QCOMPARE(tile.value("working").toString(), "Working on " + isolated(shownTitle));
    QCOMPARE(tile.value("name").toString(), isolated(shownName));
    QCOMPARE(tile.value("pinLabel").toString(), "Show " + isolated(shownName) + " on the screen edge");
    QCOMPARE(tile.value("editLabel").toString(), "Edit " + isolated(shownName));
    QCOMPARE(HelperStatus::line(named, working, now), "Working: " + isolated(shownTitle));

    page.page->edit(named.id.toString());
    QCOMPARE(page.editor().shownName(), isolated(shownName));
    QCOMPARE(page.editor().deleteTitle(), "Delete " + isolated(shownName) + "?");
    QCOMPARE(page.editor().deleteLabel(), "Move " + isolated(shownName) + " to the Bin");

    const Job done = finished(title, QStringLiteral("\n\nThree hotels."));
    page.jobs = {done};
    page.organizer().give(json::uuidText(done.id), json::uuidText(named.id));
    QCOMPARE(page.organizer().givenLine(), isolated(shownName) + " now remembers " + isolated(shownTitle) + ".");
}

void TstHelpersPage::ideasNextLook_data()
{
    QTest::addColumn<QString>("cadence");
    QTest::addColumn<QTime>("time");
    QTest::addColumn<bool>("on");
    QTest::addColumn<QString>("next");
    // The next look is the first set time after the row's clock time. At 20:00 the day's looks are
    // over, so the 09:00 of the next row is the following morning's.
    QTest::newRow("five at 13:40") << "five" << QTime(13, 40) << true << "15:00";
    QTest::newRow("three at 20:00") << "three" << QTime(20, 0) << true << "09:00";
    QTest::newRow("once at 8:00") << "once" << QTime(8, 0) << true << "09:00";
    QTest::newRow("off") << "five" << QTime(13, 40) << false << "";
}

void TstHelpersPage::ideasNextLook()
{
    QFETCH(QString, cadence);
    QFETCH(QTime, time);
    QFETCH(bool, on);
    QFETCH(QString, next);
    const std::optional<QDateTime> at = TodaysIdeasModel::nextIdeasLookTime(cadence, on, QDateTime(now.date(), time));
    QCOMPARE(at ? at->time().toString(QStringLiteral("HH:mm")) : QString(), next);
    Page page;
    page.cadence = cadence;
    page.checksOn = on;
    const QString base = QStringLiteral(
        "Vimsel looks at your calendar, meetings and jobs a few times a day and offers things it could do.");
    // The page goes by the fixture's clock, not by the row's time, so its sentence is compared for
    // this cadence alone. With the checks off, the sentence ends without a time.
    if (cadence == QLatin1String("five"))
        QCOMPARE(page.todays().nextLookText(), on ? base + QStringLiteral(" Next look at 15:00.") : base);
}

void TstHelpersPage::ideasStartAndLook()
{
    Page page;
    const DaySuggestion trip{QUuid::createUuid(), QStringLiteral("Plan the offsite"), QStringLiteral("On Friday"), {}, {}};
    page.ideas = {trip};
    page.accepts = false;
    page.todays().start(trip.id.toString());
    QCOMPARE(page.todays().rows().first().toMap().value("failure").toString(), TodaysIdeasModel::failureText);
    page.accepts = true;
    page.todays().start(trip.id.toString());
    QVERIFY(page.todays().rows().isEmpty());

    // A forced look: "Looking…" until it returns, then what it found is offered.
    page.todays().findNow();
    QVERIFY(page.todays().looking());
    page.todays().findNow();
    page.ideas = {trip};
    // The look is held until this latch opens, so looking() could be checked above without a race,
    // and the idea set just before is what it finds. The next line keeps the event loop turning
    // meanwhile.
    page.sweepDone->open();
    QTRY_VERIFY_WITH_TIMEOUT(!page.todays().looking(), 20000);
    QCOMPARE(page.offered.size(), 1);
    page.todays().notNow(trip.id.toString());
    QCOMPARE(page.declined.size(), 1);
}

void TstHelpersPage::pageView()
{
    // A broken binding prints a warning that names its qml file and lets the page go on. This
    // turns such warnings into failures, and it has to come before the view is loaded to catch the
    // first ones.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("qml")));
    Page page;
    const Helper scout = page.store.helpers().first();
    page.store.remember(QStringLiteral("Likes short lists"), scout);
    page.jobs = {finished(QStringLiteral("Sort the inbox"))};
    // Locals are destroyed in reverse order, so the view and the engine go before the page whose
    // model they read.
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine, HelpersPageModel::view());
    QVERIFY2(component.isReady(), qPrintable(component.errorString()));
    // The model is set before the bindings first run. Set after creation, it would be missing at
    // that point, and the warnings printed would fail this test.
    std::unique_ptr<QObject> made(
        component.createWithInitialProperties({{"model", QVariant::fromValue<QObject*>(page.page.get())}}));
    QVERIFY2(made, qPrintable(component.errorString()));
    QQuickWindow window;
    window.resize(900, 1400);
    auto* root = qobject_cast<QQuickItem*>(made.get());
    root->setParentItem(window.contentItem());
    root->setSize(window.size());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // isVisible() takes the parents into account, so an item in a hidden section does not count. A
    // missing item gives false as well, so !shown() covers both hidden items and ones not made.
    const auto shown = [&](const QString& name) {
        QQuickItem* item = test::findItem(window.contentItem(), name);
        return item && item->isVisible();
    };
    QVERIFY(shown(QStringLiteral("tile-") + scout.id.toString(QUuid::WithoutBraces)));
    QQuickItem* pin = test::findItem(test::findItem(window.contentItem(), QStringLiteral("tile-") + scout.id.toString(QUuid::WithoutBraces)),
                                     QStringLiteral("pin"));
    QVERIFY(pin);
    QCOMPARE(pin->property("label").toString(), QStringLiteral("Show \u2068%1\u2069 on the screen edge").arg(scout.name));
    QVERIFY(!shown(QStringLiteral("noHelpers")));
    QVERIFY(shown(QStringLiteral("railSwitch")));
    QVERIFY(shown(QStringLiteral("todaysIdeas")));
    QVERIFY(shown(QStringLiteral("candidate-") + json::uuidText(page.jobs.first().id)));

    page.page->newHelper();
    QTRY_VERIFY_WITH_TIMEOUT(shown(QStringLiteral("sheetTitle")), 20000);
    QVERIFY(shown(QStringLiteral("lookPicker")));
    QVERIFY(!shown(QStringLiteral("identity")));
    QVERIFY(!shown(QStringLiteral("delete")));
    page.editor().cancel();
    // The first sheet must be gone before the next opens, or the items found afterwards could
    // still be its own.
    QTRY_VERIFY_WITH_TIMEOUT(!shown(QStringLiteral("sheetTitle")), 20000);

    page.page->edit(scout.id.toString());
    QTRY_VERIFY_WITH_TIMEOUT(shown(QStringLiteral("identity")), 20000);
    QVERIFY(shown(QStringLiteral("delete")));
    QQuickItem* count = test::findItem(window.contentItem(), QStringLiteral("memoryCount"));
    QVERIFY(count);
    QCOMPARE(count->property("text").toString(), QStringLiteral("1 fact \u00b7 1 KB of 40 KB"));
    page.editor().cancel();
}

// The window in pageView needs a GUI application, which QTEST_MAIN creates. The moc file is
// included because the Q_OBJECT class is declared in a .cpp.
QTEST_MAIN(TstHelpersPage)
#include "tst_helperspage.moc"
