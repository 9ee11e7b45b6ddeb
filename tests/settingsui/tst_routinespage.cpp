// The Routines page over a real store: the template, the cards' texts on a
// fixed clock and a pinned zone under a German locale, the edits, pausing
// and resuming, and edits beside the routine runner's own writes.

#include "FakeFileTrash.h"
#include "ScopedEnv.h"
#include "TempDataFolder.h"

#include "kit/LongText.h"
#include "settingsui/RoutineCardText.h"
#include "settingsui/RoutinesPageModel.h"
#include "store/Preferences.h"
#include "store/Store.h"

#include <QTest>

#include <ctime>

using namespace vimsel;
using namespace vimsel::test;

namespace {

// Drives the routines page model over a store in a temporary folder and compares what the cards
// show with what the store holds. Each test builds its own Page, changes routines through the
// model or writes them straight to the store, then reads card() for the display and routine() for
// the stored record. The order of the members matters: the store needs the preferences, the trash
// and the folder, and the model needs the store, so each is built after what it uses and destroyed
// before it. The page's clock is the field now, which keeps texts such as "today" stable.
struct Page {
    TempDataFolder data;
    Preferences preferences{data.file(QStringLiteral("preferences.conf"))};
    FakeFileTrash trash{data.path()};
    Store store{data.file(QStringLiteral("store")), Store::Services{preferences, trash}};
    QList<SettingsNavigation::Tab> shown;
    // Wednesday 12 March 2025, 10:00 local time.
    QDateTime now = QDateTime(QDate(2025, 3, 12), QTime(10, 0));
    // The model gets the store's address and two lambdas that capture this, so a Page can't be
    // copied or moved to another place. Tab changes are only noted in shown.
    RoutinesPageModel model{RoutinesPageModel::Inputs{
        &store, [this](SettingsNavigation::Tab tab) { shown << tab; }, [this] { return now; }}};

    // Takes the first routine, so the list must not be empty; card() and id() have the same need.
    Routine routine() const { return store.settings().routines.first(); }
    QVariantMap card() const { return model.card(model.ids().first()); }
    QString id() const { return card().value("id").toString(); }
    // Replaces the whole list with this one routine, so whatever was stored before is gone.
    void put(const Routine& routine)
    {
        Settings settings = store.settings();
        settings.routines = {routine};
        store.setSettings(settings);
    }
    // What the runner does after a run: it writes the record it read.
    void runnerRecords(const QString& result, const QDateTime& at, qint64 failures)
    {
        // Reads the settings afresh and writes them back whole, with only three fields of the
        // first routine changed. Edits stored earlier therefore stay.
        Settings settings = store.settings();
        Routine& routine = settings.routines.first();
        routine.lastRun = at;
        routine.lastResult = result;
        routine.failures = failures;
        store.setSettings(settings);
    }
};

} // namespace

class TestRoutinesPage : public QObject {
    Q_OBJECT

    // Dates are English and the zone fixed, whatever the machine says.
    ScopedEnv m_zone{"TZ", "Europe/Berlin"};
    // A German language setting would show up as German day and month names if the texts followed
    // the machine; the expected ones are English.
    ScopedEnv m_lang{"LANG", "de_DE.UTF-8"};

private Q_SLOTS:
    void initTestCase()
    {
        // Makes the C library read TZ again. The members above have set it by now, since they are
        // built with the test object, before any slot runs.
        tzset();
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }

    void newRoutine()
    {
        Page p;
        QVERIFY(p.model.empty());
        p.model.addRoutine();
        QVERIFY(!p.model.empty());
        const QVariantMap card = p.card();
        QCOMPARE(card.value("name").toString(), QStringLiteral("Morning briefing"));
        QCOMPARE(card.value("prompt").toString(),
                 QStringLiteral("Give me a short, upbeat plan for my day and one tip to stay focused."));
        QCOMPARE(card.value("mode").toString(), QStringLiteral("answer"));
        QCOMPARE(card.value("hour").toInt(), 9);
        QCOMPARE(card.value("minute").toInt(), 0);
        // Collects the titles of the selected days in the order the card lists them, so the
        // comparison checks Monday first as well as the choice of days.
        QStringList selected;
        for (const QVariant& day : card.value("days").toList()) {
            if (day.toMap().value("selected").toBool())
                selected << day.toMap().value("title").toString();
        }
        QCOMPARE(selected, (QStringList{"Mon", "Tue", "Wed", "Thu", "Fri"}));
        QCOMPARE(card.value("useScreen").toBool(), false);
        QCOMPARE(card.value("enabled").toBool(), true);
        // A routine that has never run has no line about its last run.
        QCOMPARE(card.value("lastRunLine").toString(), QString());
        p.model.addRoutine();
        QCOMPARE(p.store.settings().routines.size(), 2);
        // Deletes by the id of the first card; the other routine must stay.
        p.model.deleteRoutine(p.id());
        QCOMPARE(p.store.settings().routines.size(), 1);
    }

    void ticket()
    {
        Page p;
        Settings settings = p.store.settings();
        // Takes out the shortcuts for talk, so the ticket has no keys to show and must be empty.
        settings.customShortcuts.removeIf([](const Shortcut& s) { return s.action == ShortcutAction::talk; });
        p.store.setSettings(settings);
        QVERIFY(p.model.ticketKeys().isEmpty());
        Shortcut talk;
        talk.action = ShortcutAction::talk;
        // Borrows the trigger of the first default shortcut, so the test doesn't depend on
        // particular keys.
        talk.trigger = Shortcut::defaults().first().trigger;
        // This local copy has already lost its talk shortcuts, so exactly one is stored after the
        // append.
        settings.customShortcuts.append(talk);
        p.store.setSettings(settings);
        const QVariantList parts = p.model.ticketKeys();
        // The parts begin with a word and end with a key, hence at least two.
        QVERIFY(parts.size() >= 2);
        QCOMPARE(parts.first().toMap().value("word").toString(), QStringLiteral("Hold"));
        QVERIFY(parts.last().toMap().contains("key"));
    }

    // Days count from 1 for Sunday to 7 for Saturday, as the weekday and weekend rows show. The
    // time is in minutes after midnight: 540 is 9 × 60, so 09:00.
    void schedules_data()
    {
        QTest::addColumn<QList<qint64>>("days");
        QTest::addColumn<qint64>("minute");
        QTest::addColumn<QString>("text");
        QTest::newRow("weekdays") << QList<qint64>{2, 3, 4, 5, 6} << qint64(540) << "Weekdays at 09:00";
        QTest::newRow("every day") << QList<qint64>{1, 2, 3, 4, 5, 6, 7} << qint64(540) << "Every day at 09:00";
        QTest::newRow("weekends") << QList<qint64>{1, 7} << qint64(540) << "Weekends at 09:00";
        QTest::newRow("two") << QList<qint64>{2, 4} << qint64(540) << "Mon, Wed at 09:00";
        // Sunday has the lowest number but is named last, as the week is shown from Monday.
        QTest::newRow("sunday last") << QList<qint64>{1, 2} << qint64(540) << "Mon, Sun at 09:00";
        QTest::newRow("mixed") << QList<qint64>{2, 4, 1} << qint64(450) << "Mon, Wed, Sun at 07:30";
        QTest::newRow("none") << QList<qint64>{} << qint64(1080) << "No days at 18:00";
        // 0 and 8 lie outside 1 to 7 and are left out, which leaves no day to name.
        QTest::newRow("out of range days") << QList<qint64>{0, 8} << qint64(60) << "No days at 01:00";
        // 1500 minutes are 25 hours and 0 minutes. The text shows the stored value as it is and
        // doesn't wrap it to 01:00.
        QTest::newRow("unwrapped time") << QList<qint64>{3} << qint64(1500) << "Tue at 25:00";
    }
    void schedules()
    {
        QFETCH(QList<qint64>, days);
        QFETCH(qint64, minute);
        QFETCH(QString, text);
        Routine routine;
        // A set keeps no order, so the text has to put the days in order itself.
        routine.weekdays = QSet<qint64>(days.cbegin(), days.cend());
        routine.minuteOfDay = minute;
        QCOMPARE(RoutineCardText::scheduleText(routine), text);
    }

    void lastRuns_data()
    {
        QTest::addColumn<QDateTime>("run");
        QTest::addColumn<QString>("text");
        QTest::newRow("today") << QDateTime(QDate(2025, 3, 12), QTime(8, 5)) << "today, 08:05";
        QTest::newRow("yesterday") << QDateTime(QDate(2025, 3, 11), QTime(21, 40)) << "yesterday, 21:40";
        // Anything before yesterday gets its weekday and date, without the year.
        QTest::newRow("earlier") << QDateTime(QDate(2025, 2, 28), QTime(9, 0)) << "Friday 28 Feb, 09:00";
        // Berlin is one hour ahead of UTC on this date, so 23:30 on the 11th is 00:30 on the 12th.
        // Comparing the UTC date would wrongly say yesterday.
        QTest::newRow("in UTC, read locally") << QDateTime(QDate(2025, 3, 11), QTime(23, 30), Qt::UTC)
                                              << "today, 00:30";
        QTest::newRow("afternoon") << QDateTime(QDate(2025, 1, 6), QTime(15, 7)) << "Monday 6 Jan, 15:07";
    }
    void lastRuns()
    {
        QFETCH(QDateTime, run);
        QFETCH(QString, text);
        QCOMPARE(RoutineCardText::lastRunText(run, QDateTime(QDate(2025, 3, 12), QTime(10, 0))), text);
    }

    void edits()
    {
        Page p;
        p.model.addRoutine();
        const QString id = p.id();
        p.model.setName(id, QStringLiteral("Evening"));
        p.model.setPrompt(id, QStringLiteral("Sum up my day."));
        p.model.setTime(id, 18, 45);
        // Hour 24 is outside the day and is refused, so the stored time stays 18 × 60 + 45 = 1125.
        p.model.setTime(id, 24, 0);
        // The template starts with days 2 to 6. Day 2 goes off here and day 1 comes on next, which
        // gives 1, 3, 4, 5, 6.
        p.model.toggleDay(id, 2);
        p.model.toggleDay(id, 1);
        p.model.setUseScreen(id, true);
        p.model.setMode(id, QStringLiteral("agent"));
        // The agent mode hides the screen row but keeps the stored choice; it shows again as true
        // once the mode is back to "answer".
        QCOMPARE(p.card().value("showScreenRow").toBool(), false);
        // Mode names are matched with their letter case, so "Agent" changes nothing and the mode
        // stays agent.
        p.model.setMode(id, QStringLiteral("Agent"));
        p.model.setEnabled(id, false);
        const Routine routine = p.routine();
        QCOMPARE(routine.name, QStringLiteral("Evening"));
        QCOMPARE(routine.prompt, QStringLiteral("Sum up my day."));
        QCOMPARE(routine.minuteOfDay, 18 * 60 + 45);
        QCOMPARE(routine.weekdays, (QSet<qint64>{1, 3, 4, 5, 6}));
        QCOMPARE(routine.mode, Routine::Mode::agent);
        QVERIFY(routine.useScreen);
        QVERIFY(!routine.enabled);
        p.model.setMode(id, QStringLiteral("answer"));
        QCOMPARE(p.card().value("useScreen").toBool(), true);
        // Turns off the five days that are left. Removing the last one is allowed and leaves an
        // empty set.
        for (const qint64 day : {1, 3, 4, 5, 6})
            p.model.toggleDay(id, int(day));
        QVERIFY(p.routine().weekdays.isEmpty());
    }

    // A time outside the day shows the clock's until the user picks one.
    void storedTimeOutsideTheDay()
    {
        Page p;
        Routine routine = RoutinesPageModel::morningBriefing();
        // 1500 is past the last minute of a day, 1439, so it gives no hour the picker could show.
        routine.minuteOfDay = 1500;
        p.put(routine);
        // The hour falls back to the page's clock, 10:00, while the summary still tells the stored
        // time.
        QCOMPARE(p.card().value("hour").toInt(), 10);
        QVERIFY(p.card().value("summary").toString().startsWith("Weekdays at 25:00"));
        p.model.setTime(p.id(), 7, 15);
        // 7 × 60 + 15: the picked time replaces the stored one.
        QCOMPARE(p.routine().minuteOfDay, 435);
    }

    void pausedCards_data()
    {
        QTest::addColumn<QString>("mode");
        // An optional, so that a routine without a result differs from one whose result is an
        // empty text.
        QTest::addColumn<std::optional<QString>>("result");
        QTest::addColumn<bool>("withRun");
        QTest::addColumn<QString>("lastTried");
        QTest::addColumn<bool>("openConnectors");
        QTest::addColumn<QString>("summary");
        const QString answer = QStringLiteral("Weekdays at 09:00 · Answer “Give me a short, upbeat plan for my day and "
                                              "one tip to stay focused.”");
        QTest::newRow("failure text") << "answer" << std::optional<QString>("The AI was busy.") << true
                                      << "Last tried today, 09:00: The AI was busy." << false << answer;
        // A result that names Connectors also offers the way there. The next row, in lower case,
        // doesn't.
        QTest::newRow("connectors") << "answer" << std::optional<QString>("Sign in again under Connectors.") << true
                                    << "Last tried today, 09:00: Sign in again under Connectors." << true << answer;
        // Without a run there is no time to tell, so the line goes straight from "Last tried" to
        // the result.
        QTest::newRow("lower case") << "answer" << std::optional<QString>("open connectors") << false
                                    << "Last tried: open connectors" << false << answer;
        // An answer of 100,000 characters: its start, as much as lays out fast.
        const QString longAnswer(100'000, u'a');
        QTest::newRow("a long result") << "answer" << std::optional<QString>(longAnswer) << true
                                       << "Last tried today, 09:00: " + LongText::preview(longAnswer) << false
                                       << answer;
        // A run without a result leaves the line empty, even though its time is known.
        QTest::newRow("no result") << "agent" << std::optional<QString>() << true << "" << false
                                   << QString(answer).replace("Answer", "Agent");
    }
    void pausedCards()
    {
        QFETCH(QString, mode);
        QFETCH(std::optional<QString>, result);
        QFETCH(bool, withRun);
        QFETCH(QString, lastTried);
        QFETCH(bool, openConnectors);
        QFETCH(QString, summary);
        Page p;
        Routine routine = RoutinesPageModel::morningBriefing();
        routine.mode = mode == QLatin1String("agent") ? Routine::Mode::agent : Routine::Mode::answer;
        // Three failures on a routine that is switched off: the card must show as paused.
        routine.failures = 3;
        routine.enabled = false;
        routine.lastResult = result;
        if (withRun)
            routine.lastRun = QDateTime(QDate(2025, 3, 12), QTime(9, 0));
        p.put(routine);
        QVariantMap card = p.card();
        QVERIFY(card.value("paused").toBool());
        QCOMPARE(card.value("lastTried").toString(), lastTried);
        QCOMPARE(card.value("openConnectors").toBool(), openConnectors);
        QCOMPARE(card.value("summary").toString(), summary);
        // Asks the navigation callback for the tab whatever the card offers, so it holds for each
        // row, including those where openConnectors is false.
        p.model.openConnectors();
        QCOMPARE(p.shown, QList<SettingsNavigation::Tab>{SettingsNavigation::Tab::connectors});

        p.model.resume(p.id());
        // A card is a snapshot, so it has to be read again after the change.
        card = p.card();
        QVERIFY(!card.value("paused").toBool());
        // Resuming clears the failures and so the pause. The switch and the last result stay as
        // they were.
        QCOMPARE(p.routine().failures, 0);
        QCOMPARE(p.routine().enabled, false);
        QCOMPARE(p.routine().lastResult, result);
        const QString line = card.value("lastRunLine").toString();
        // The line needs both a result and a run time; with either one lacking it is empty.
        QCOMPARE(line, result && withRun ? QStringLiteral("Last run today, 09:00")
                                               + (mode == QLatin1String("agent") ? " · the agent" : "")
                                         : QString());
    }

    // The runner records a run between two card edits: both stay.
    void runnerWritesBetweenEdits()
    {
        Page p;
        p.model.addRoutine();
        const QString id = p.id();
        p.model.setPrompt(id, QStringLiteral("First edit."));
        const QDateTime ran(QDate(2025, 3, 12), QTime(9, 0));
        // Changes the store behind the model's back, between two edits of the same card.
        p.runnerRecords(QStringLiteral("Here is your plan."), ran, 1);
        // The edit must start from the record now in the store. Writing back a copy kept since the
        // first edit would wipe out the run just recorded.
        p.model.setName(id, QStringLiteral("Second edit"));
        const Routine routine = p.routine();
        QCOMPARE(routine.prompt, QStringLiteral("First edit."));
        QCOMPARE(routine.name, QStringLiteral("Second edit"));
        QCOMPARE(routine.lastRun, std::optional<QDateTime>(ran));
        QCOMPARE(routine.lastResult, std::optional<QString>(QStringLiteral("Here is your plan.")));
        QCOMPARE(routine.failures, 1);
        // One failure doesn't pause the card, so the ordinary line about the last run still shows.
        QCOMPARE(p.card().value("lastRunLine").toString(), QStringLiteral("Last run today, 09:00"));
    }

    // An edit to a routine deleted meanwhile changes nothing.
    void editOfADeletedRoutine()
    {
        Page p;
        p.model.addRoutine();
        const QString id = p.id();
        // Puts a fresh routine in place of the old one, so the id held above no longer matches a
        // stored routine.
        p.put(RoutinesPageModel::morningBriefing());
        const Settings before = p.store.settings();
        p.model.setName(id, QStringLiteral("Gone"));
        // Compares the whole list: the late edit must neither rename the new routine nor bring the
        // old one back.
        QCOMPARE(p.store.settings().routines, before.routines);
    }
};

QTEST_GUILESS_MAIN(TestRoutinesPage)
#include "tst_routinespage.moc"
