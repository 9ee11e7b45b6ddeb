/*
 * Checks a Routine against fixed JSON texts and fixed clock times: reading and writing it,
 * printing its time, and deciding whether and when it runs. Slots with a _data partner build a
 * fresh Routine or parse a fresh text for each row, so no state passes between rows. The due rows
 * use local dates in March 2025, and weekdays count from Sunday as 1, so 2 to 6 are Monday to
 * Friday. The nextDue test feeds its result back into isDue, which holds the two answers together.
 */
#include "store/JsonCoding.h"
#include "store/Routine.h"

#include <QJsonDocument>
#include <QTest>

using namespace vimsel;

namespace {

// An open fragment without braces, so that rows can add the keys under test. The weekdays and
// failures keys are left out on purpose and come from each row.
const QByteArray fields = R"("id":"0C247A3E-C36C-495A-93FC-E621E1F86E5F","name":"Inbox","prompt":"Summarise my inbox","mode":"answer","minuteOfDay":540,"useScreen":false,"enabled":true)";

// The rest must be empty or start with a comma, since it is pasted straight after the last field.
QByteArray routine(const QByteArray& rest)
{
    return "{" + fields + rest + "}";
}

// Wednesday 12 March 2025, local time.
QDateTime wednesday(int hour, int minute)
{
    return QDateTime(QDate(2025, 3, 12), QTime(hour, minute), Qt::LocalTime);
}

} // namespace

// Qt Test runs the private slots and calls a slot named x_data before x to fill its table, so the
// names of a pair must stay matched.
class TestRoutine : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void decoding_data();
    void decoding();
    void optionalKeysRoundTrip();
    void timeText_data();
    void timeText();
    void isDue_data();
    void isDue();
    void nextDue_data();
    void nextDue();
};

void TestRoutine::decoding_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<QList<qint64>>("weekdays");

    // The array order does not matter: [6,2,3] is read into the set {2, 3, 6}.
    QTest::newRow("weekdays") << routine(R"(,"weekdays":[6,2,3],"failures":0)") << true << QList<qint64>{2, 3, 6};
    QTest::newRow("no weekdays") << routine(R"(,"weekdays":[],"failures":0)") << true << QList<qint64>{};
    QTest::newRow("duplicate weekdays") << routine(R"(,"weekdays":[2,2,3],"failures":1)") << true
                                        << QList<qint64>{2, 3};
    QTest::newRow("with last run") << routine(R"(,"weekdays":[1],"failures":2,"lastRun":763600000,"lastResult":"Done")")
                                   << true << QList<qint64>{1};
    // A missing failures key rejects the whole routine instead of counting as 0.
    QTest::newRow("without failures") << routine(R"(,"weekdays":[2])") << false << QList<qint64>{};
    QTest::newRow("weekday as text") << routine(R"(,"weekdays":["2"],"failures":0)") << false << QList<qint64>{};
    QTest::newRow("fractional failures") << routine(R"(,"weekdays":[2],"failures":0.5)") << false << QList<qint64>{};
    QTest::newRow("last result as number") << routine(R"(,"weekdays":[2],"failures":0,"lastResult":1)") << false
                                           << QList<qint64>{};
    // The replacement works on a copy, because fields is constant and shared by the other rows.
    // routine() can't be used here, as it pastes fields unchanged.
    QTest::newRow("unknown mode")
        << QByteArray("{" + QByteArray(fields).replace("\"answer\"", "\"later\"") + R"(,"weekdays":[2],"failures":0})")
        << false << QList<qint64>{};
    QTest::newRow("agent mode")
        << QByteArray("{" + QByteArray(fields).replace("\"answer\"", "\"agent\"") + R"(,"weekdays":[2],"failures":0})")
        << true << QList<qint64>{2};
}

void TestRoutine::decoding()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, readable);
    QFETCH(QList<qint64>, weekdays);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    // Proves the text itself parses, so a row that expects no routine fails on its content and not
    // on a typing slip in the fixture.
    QCOMPARE(error.error, QJsonParseError::NoError);
    const std::optional<Routine> read = Routine::fromJson(document.object());
    // QCOMPARE leaves the function on a mismatch, so the lines below dereference read only when it
    // holds a value.
    QCOMPARE(read.has_value(), readable);
    if (!readable)
        return;
    QCOMPARE(read->weekdays, QSet<qint64>(weekdays.cbegin(), weekdays.cend()));
    // Writing and reading again must give an equal routine, which also covers the optional keys of
    // the "with last run" row.
    QCOMPARE(Routine::fromJson(read->toJson()), read);
}

void TestRoutine::optionalKeysRoundTrip()
{
    Routine routine;
    routine.name = QStringLiteral("Standup");
    // A new routine runs Monday to Friday. The isDue rows rely on this default, as they set no
    // weekdays.
    QCOMPARE(routine.weekdays, (QSet<qint64>{2, 3, 4, 5, 6}));
    QJsonObject written = routine.toJson();
    // Unset optionals are left out of the object, not written as null.
    QVERIFY(!written.contains(u"lastRun"));
    QVERIFY(!written.contains(u"lastResult"));
    // A QSet has no fixed order, so this holds only while toJson sorts the days before writing
    // them.
    QCOMPARE(written.value(u"weekdays").toArray(), (QJsonArray{2, 3, 4, 5, 6}));
    std::optional<Routine> read = Routine::fromJson(written);
    QVERIFY(read && !read->lastRun && !read->lastResult);

    // Dates are stored as seconds since 1 January 2001 UTC. 13 March 2025 is 8837 days later: 8837
    // * 86400 + 83200 for 23:06:40 gives 763600000.
    routine.lastRun = QDateTime(QDate(2025, 3, 13), QTime(23, 6, 40), Qt::UTC);
    routine.lastResult = QStringLiteral("Couldn't finish: offline");
    written = routine.toJson();
    QCOMPARE(written.value(u"lastRun").toDouble(), 763600000.0);
    QCOMPARE(Routine::fromJson(written), std::optional<Routine>(routine));
}

void TestRoutine::timeText_data()
{
    QTest::addColumn<qint64>("minuteOfDay");
    QTest::addColumn<QString>("text");

    QTest::newRow("midnight") << qint64(0) << "00:00";
    // 7 * 60 + 5 = 425, and both parts are padded to two digits.
    QTest::newRow("07:05") << qint64(425) << "07:05";
    QTest::newRow("last minute") << qint64(1439) << "23:59";
    // Minutes beyond 1439 are printed as they are, without wrapping to the next day: 1500 / 60 =
    // 25.
    QTest::newRow("past a day") << qint64(1500) << "25:00";
}

void TestRoutine::timeText()
{
    QFETCH(qint64, minuteOfDay);
    QFETCH(QString, text);
    Routine routine;
    routine.minuteOfDay = minuteOfDay;
    QCOMPARE(routine.timeText(), text);
}

void TestRoutine::isDue_data()
{
    QTest::addColumn<qint64>("minuteOfDay");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<qint64>("failures");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QDateTime>("lastRun"); // invalid: never ran
    QTest::addColumn<bool>("due");

    const QDateTime never;
    QTest::newRow("on time") << qint64(540) << wednesday(9, 0) << qint64(0) << true << never << true;
    QTest::newRow("before its time") << qint64(540) << wednesday(8, 59) << qint64(0) << true << never << false;
    // A routine may start late by less than 360 minutes. 14:59 is minute 899, and 899 - 540 = 359
    // is still due; 15:00 gives 360 and is not.
    QTest::newRow("359 minutes late") << qint64(540) << wednesday(14, 59) << qint64(0) << true << never << true;
    QTest::newRow("360 minutes late") << qint64(540) << wednesday(15, 0) << qint64(0) << true << never << false;
    QTest::newRow("late evening") << qint64(1380) << wednesday(23, 30) << qint64(0) << true << never << true;
    // The window ends at midnight. 04:59 is only 359 minutes after 23:00, and Thursday is a chosen
    // day, yet the run is not caught up.
    QTest::newRow("missed evening run next morning")
        << qint64(1380) << QDateTime(QDate(2025, 3, 13), QTime(4, 59), Qt::LocalTime) << qint64(0) << true << never
        << false;
    QTest::newRow("sunday not chosen") << qint64(540) << QDateTime(QDate(2025, 3, 16), QTime(9, 0), Qt::LocalTime)
                                       << qint64(0) << true << never << false;
    // Three failures pause a routine; with two it still runs, as the next row shows.
    QTest::newRow("paused") << qint64(540) << wednesday(9, 0) << qint64(3) << true << never << false;
    QTest::newRow("two failures") << qint64(540) << wednesday(9, 0) << qint64(2) << true << never << true;
    QTest::newRow("disabled") << qint64(540) << wednesday(9, 0) << qint64(0) << false << never << false;
    // 10:00 is still inside the window, so only the earlier run on the same day stops a second
    // one.
    QTest::newRow("already ran today") << qint64(540) << wednesday(10, 0) << qint64(0) << true << wednesday(9, 1)
                                       << false;
    QTest::newRow("ran yesterday") << qint64(540) << wednesday(10, 0) << qint64(0) << true
                                   << QDateTime(QDate(2025, 3, 11), QTime(9, 0), Qt::LocalTime) << true;
}

void TestRoutine::isDue()
{
    QFETCH(qint64, minuteOfDay);
    QFETCH(QDateTime, now);
    QFETCH(qint64, failures);
    QFETCH(bool, enabled);
    QFETCH(QDateTime, lastRun);
    QFETCH(bool, due);
    Routine routine;
    routine.minuteOfDay = minuteOfDay;
    routine.failures = failures;
    routine.enabled = enabled;
    // An invalid date in the table stands for no last run, so the optional must stay empty and not
    // hold an invalid date.
    if (lastRun.isValid())
        routine.lastRun = lastRun;
    QCOMPARE(routine.isPaused(), failures >= 3);
    QCOMPARE(routine.isDue(now), due);
}

void TestRoutine::nextDue_data()
{
    QTest::addColumn<qint64>("minuteOfDay");
    QTest::addColumn<QSet<qint64>>("weekdays");
    QTest::addColumn<qint64>("failures");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QDateTime>("lastRun"); // invalid: never ran
    QTest::addColumn<QDateTime>("next");    // invalid: none

    const QDateTime never;
    const QSet<qint64> workdays{2, 3, 4, 5, 6};
    const auto at = [](int day, int hour, int minute) {
        return QDateTime(QDate(2025, 3, day), QTime(hour, minute), Qt::LocalTime);
    };
    QTest::newRow("later today") << qint64(540) << workdays << qint64(0) << at(12, 8, 30) << never << at(12, 9, 0);
    // Inside the window the answer is the given time itself, 10:07, not the planned 09:00.
    QTest::newRow("due now") << qint64(540) << workdays << qint64(0) << at(12, 10, 7) << never << at(12, 10, 7);
    QTest::newRow("ran today") << qint64(540) << workdays << qint64(0) << at(12, 10, 0) << at(12, 9, 1)
                               << at(13, 9, 0);
    QTest::newRow("window over") << qint64(540) << workdays << qint64(0) << at(12, 15, 0) << never << at(13, 9, 0);
    // Friday's run is done and 7 and 1 are not chosen, so the search passes over the weekend to
    // Monday the 17th.
    QTest::newRow("friday to monday") << qint64(540) << workdays << qint64(0) << at(14, 10, 0) << at(14, 9, 0)
                                      << at(17, 9, 0);
    QTest::newRow("sundays only") << qint64(1380) << QSet<qint64>{1} << qint64(0) << at(12, 9, 0) << never
                                  << at(16, 23, 0);
    // These last three rows have no next time: the routine is paused, has no day to run on, or has
    // a minute that no day reaches.
    QTest::newRow("paused") << qint64(540) << workdays << qint64(3) << at(12, 8, 0) << never << never;
    QTest::newRow("no weekdays") << qint64(540) << QSet<qint64>{} << qint64(0) << at(12, 8, 0) << never << never;
    QTest::newRow("past midnight") << qint64(1500) << workdays << qint64(0) << at(12, 8, 0) << never << never;
}

void TestRoutine::nextDue()
{
    QFETCH(qint64, minuteOfDay);
    QFETCH(QSet<qint64>, weekdays);
    QFETCH(qint64, failures);
    QFETCH(QDateTime, now);
    QFETCH(QDateTime, lastRun);
    QFETCH(QDateTime, next);
    Routine routine;
    routine.minuteOfDay = minuteOfDay;
    routine.weekdays = weekdays;
    routine.failures = failures;
    if (lastRun.isValid())
        routine.lastRun = lastRun;
    const std::optional<QDateTime> found = routine.nextDue(now);
    // An empty result becomes an invalid date, which equals the invalid date the table uses for
    // none.
    QCOMPARE(found.value_or(QDateTime()), next);
    // It is due then, and not a minute before.
    if (found) {
        QVERIFY(routine.isDue(*found));
        // When the answer is now, the window may have opened earlier: at 10:07 the routine was due
        // at 10:06 too, so the minute before is checked only for later times.
        QVERIFY(*found == now || !routine.isDue(found->addSecs(-60)));
    }
}

// Runs without a GUI application. The moc include after it is needed because the Q_OBJECT class is
// defined in this source file.
QTEST_GUILESS_MAIN(TestRoutine)
#include "tst_routine.moc"
