#include "platform/calendar/IcalOccurrences.h"

#include "IcalEvents.h"
#include "Prerequisite.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

#include <memory>

using namespace vimsel::platform;
using namespace std::chrono_literals;

namespace {

// Tuesday 10 March 2026, 10:00 UTC (11:00 in Berlin).
const QDateTime base(QDate(2026, 3, 10), QTime(10, 0), Qt::UTC);

// "uid start end" for each occurrence, in seconds from `base`.
QStringList occurrences(const QByteArray& text, qint64 from, qint64 to, const ExpansionLimits& limits = {})
{
    const vimsel::test::IcalEvents events(text);
    QStringList found;
    for (const auto& occurrence : events.between(base.addSecs(from), base.addSecs(to), limits).occurrences) {
        found << QStringLiteral("%1 %2 %3%4")
                     .arg(QString::fromUtf8(i_cal_component_get_uid(occurrence.component)))
                     .arg(base.secsTo(occurrence.start))
                     .arg(base.secsTo(occurrence.end))
                     .arg(occurrence.allDay ? QStringLiteral(" all-day") : QString());
    }
    return found;
}

QByteArray vevent(const QByteArray& uid, const QByteArray& lines)
{
    return "BEGIN:VEVENT\r\nUID:" + uid + "\r\nDTSTAMP:20260101T000000Z\r\n" + lines + "END:VEVENT\r\n";
}

constexpr qint64 day = 86400;

QByteArray stamp(const QDateTime& moment)
{
    return moment.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")).toLatin1();
}

// A table row for dateutil: DTSTART and RRULE lines, and a window.
struct RuleRow {
    QStringList lines;
    QDateTime from;
    QDateTime to;
};

// The starts python3-dateutil finds for each row. `missing` names a
// prerequisite that is not installed, `failure` any other fault.
QList<QList<qint64>> dateutilStarts(const QJsonDocument& input, const QStringList& arguments, QString& missing,
                                    QString& failure, QJsonArray* rows = nullptr)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), QStringList{QFINDTESTDATA("dateutil_occurrences.py")} + arguments);
    if (!python.waitForStarted(30000)) {
        missing = QStringLiteral("python3 is not installed");
        return {};
    }
    python.write(input.toJson(QJsonDocument::Compact));
    python.closeWriteChannel();
    if (!python.waitForFinished(120000)) {
        failure = QStringLiteral("dateutil did not finish");
        return {};
    }
    const QByteArray errors = python.readAllStandardError();
    if (errors.contains("No module named 'dateutil'")) {
        missing = QStringLiteral("python3-dateutil is not installed");
        return {};
    }
    if (python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0) {
        failure = QString::fromUtf8(errors);
        return {};
    }
    QJsonArray answer = QJsonDocument::fromJson(python.readAllStandardOutput()).array();
    if (rows) {
        *rows = answer.at(0).toArray();
        answer = answer.at(1).toArray();
    }
    QList<QList<qint64>> all;
    for (const QJsonValue& each : answer) {
        QList<qint64> starts;
        for (const QJsonValue& start : each.toArray())
            starts << qint64(start.toDouble());
        all << starts;
    }
    return all;
}

QJsonObject jsonOf(const RuleRow& row)
{
    return {{"lines", QJsonArray::fromStringList(row.lines)},
            {"from", double(row.from.toSecsSinceEpoch())},
            {"to", double(row.to.toSecsSinceEpoch())},
            {"length", double(row.lines.first().contains(QLatin1String("VALUE=DATE")) ? day : 0)}};
}

// Our starts for a row, with a cap and a budget wide enough for all of
// them; `inTime` says whether the event came back at all.
QList<qint64> ourStarts(const QStringList& lines, const QDateTime& from, const QDateTime& to, bool& inTime)
{
    ExpansionLimits limits;
    limits.perEvent = 1'000'000;
    limits.total = 1'000'000;
    limits.perEventTime = 5s;
    limits.readTime = 5s;
    const vimsel::test::IcalEvents events(vevent("r", lines.join(QLatin1String("\r\n")).toUtf8() + "\r\n"));
    const IcalOccurrences::Found found = events.between(from, to, limits);
    inTime = found.leftOut.isEmpty();
    QList<qint64> starts;
    for (const auto& occurrence : found.occurrences)
        starts << occurrence.start.toSecsSinceEpoch();
    return starts;
}

// A clock that moves a millisecond each time it is read.
ExpansionLimits tickingLimits()
{
    ExpansionLimits limits;
    limits.clock = [ticks = std::make_shared<qint64>(0)] { return std::chrono::milliseconds(++*ticks); };
    return limits;
}

} // namespace

// Expansion of one calendar's events in a window, by the rules of
// iCalendar, bounded however an event recurs.
class TestIcalOccurrences : public QObject {
    Q_OBJECT

private:
    // dateutil's starts by row.
    QHash<QString, QList<qint64>> m_dateutil;
    QString m_dateutilMissing;
    QString m_dateutilFailure;

private Q_SLOTS:
    void expanded_data()
    {
        QTest::addColumn<QByteArray>("events");
        QTest::addColumn<qint64>("from");
        QTest::addColumn<qint64>("to");
        QTest::addColumn<QStringList>("expected");

        const auto everySecond = [](const QString& uid, int from, int count, int length) {
            QStringList all;
            for (int i = from; i < from + count; ++i)
                all << QStringLiteral("%1 %2 %3").arg(uid).arg(i).arg(i + length);
            return all;
        };
        QTest::newRow("single, overlapping the window's start")
            << vevent("a", "DTSTART:20260310T093000Z\r\nDURATION:PT1H\r\n") << 0ll << 3600ll
            << QStringList{"a -1800 1800"};
        QTest::newRow("single, ended before the window")
            << vevent("a", "DTSTART:20260310T083000Z\r\nDTEND:20260310T090000Z\r\n") << 0ll << 3600ll << QStringList{};
        QTest::newRow("every second since 1970: the first 100 in the window")
            << vevent("s", "DTSTART:19700101T000000Z\r\nDTEND:19700101T000001Z\r\nRRULE:FREQ=SECONDLY\r\n") << 0ll
            << 120ll << everySecond("s", 0, 100, 1);
        QTest::newRow("every second since 1970, two billion times: still running")
            << vevent("c", "DTSTART:19700101T000000Z\r\nRRULE:FREQ=SECONDLY;COUNT=2000000000\r\n") << 0ll << 120ll
            << everySecond("c", 0, 100, 0);
        QTest::newRow("fifty rules of two billion seconds each since 1970")
            << vevent("f", "DTSTART:19700101T000000Z\r\n" + QByteArray("RRULE:FREQ=SECONDLY;COUNT=2000000000\r\n").repeated(50))
            << 0ll << 120ll << everySecond("f", 0, 100, 0);
        // libical refuses a count of 2^31 or more and leaves the rule's
        // text in an X-LIC-ERROR: the count is read from that text.
        QTest::newRow("every second since 1970, 2^31 times: still running")
            << vevent("h", "DTSTART:19700101T000000Z\r\nRRULE:FREQ=SECONDLY;COUNT=2147483648\r\n") << 0ll << 120ll
            << everySecond("h", 0, 100, 0);
        QTest::newRow("every second since 1970, a count past any size: clamped, still running")
            << vevent("z", "DTSTART:19700101T000000Z\r\nRRULE:FREQ=SECONDLY;COUNT=99999999999999999999999\r\n")
            << 0ll << 120ll << everySecond("z", 0, 100, 0);
        QTest::newRow("every second, counted out in the window")
            << vevent("o", "DTSTART:20260309T040000Z\r\nRRULE:FREQ=SECONDLY;COUNT=108005\r\n") << 0ll << 120ll
            << everySecond("o", 0, 5, 0);
        QTest::newRow("weekly: an exception left out, a moved one at its new time")
            << vevent("w", "DTSTART:20260310T100000Z\r\nDTEND:20260310T103000Z\r\nRRULE:FREQ=WEEKLY;COUNT=4\r\n"
                          "EXDATE:20260317T100000Z\r\n")
                   + vevent("w", "RECURRENCE-ID:20260324T100000Z\r\nDTSTART:20260325T100000Z\r\n"
                                "DTEND:20260325T103000Z\r\n")
            << 0ll << 30 * day
            << QStringList{"w 0 1800", QStringLiteral("w %1 %2").arg(21 * day).arg(21 * day + 1800),
                           QStringLiteral("w %1 %2").arg(15 * day).arg(15 * day + 1800)};
        QTest::newRow("daily in Berlin across the change to summer time")
            << vevent("b", "DTSTART;TZID=Europe/Berlin:20250101T110000\r\nDTEND;TZID=Europe/Berlin:20250101T113000\r\n"
                          "RRULE:FREQ=DAILY\r\n")
            << 18 * day << 20 * day
            << QStringList{QStringLiteral("b %1 %2").arg(18 * day).arg(18 * day + 1800),
                           QStringLiteral("b %1 %2").arg(19 * day - 3600).arg(19 * day - 1800),
                           QStringLiteral("b %1 %2").arg(20 * day - 3600).arg(20 * day - 1800)};
        QTest::newRow("extra dates beside the start")
            << vevent("r", "DTSTART:20260310T100000Z\r\nDTEND:20260310T110000Z\r\nRDATE:20260312T100000Z\r\n") << 0ll
            << 3 * day << QStringList{"r 0 3600", QStringLiteral("r %1 %2").arg(2 * day).arg(2 * day + 3600)};
    }

    void expanded()
    {
        QFETCH(QByteArray, events);
        QFETCH(qint64, from);
        QFETCH(qint64, to);
        QFETCH(QStringList, expected);
        QCOMPARE(occurrences(events, from, to), expected);
    }

    // Rules read as python3-dateutil reads them, whatever their start and
    // however rarely or never they match; where the two differ, as
    // iCalendar says (the row's own starts). Each row has a budget of
    // seconds, against a walk that would take minutes or hours.
    void agreesWithDateutil_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QDateTime>("from");
        QTest::addColumn<QDateTime>("to");
        QTest::addColumn<QList<qint64>>("iCalendar");

        const auto utc = [](int year, int month, int dayOfMonth, int hour = 0, int minute = 0) {
            return QDateTime(QDate(year, month, dayOfMonth), QTime(hour, minute), Qt::UTC);
        };
        QList<RuleRow> rows;
        QStringList names;
        QList<QList<qint64>> own;
        const auto row = [&](const char* name, const QString& start, const QString& rules, const QDateTime& from,
                             const QDateTime& to, const QList<qint64>& iCalendar = {}) {
            QStringList lines{start};
            for (const QString& rule : rules.split(QLatin1Char('\n')))
                lines << QStringLiteral("RRULE:") + rule;
            QTest::newRow(name) << lines << from << to << iCalendar;
            rows << RuleRow{lines, from, to};
            names << QString::fromUtf8(name);
            own << iCalendar;
        };
        const QDateTime now = utc(2026, 3, 10, 10);

        // Entered at the window.
        row("hourly at 13:00, read from 07:00", "DTSTART:20300530T030000Z", "FREQ=HOURLY;BYHOUR=13",
            utc(2030, 5, 31, 7), utc(2030, 6, 2));
        row("every minute since 1 March, read on 10 March", "DTSTART:20260301T000000Z", "FREQ=MINUTELY", now,
            now.addSecs(3600));
        row("every second 200,000 times from 30 hours before", "DTSTART:" + stamp(now.addSecs(-30 * 3600)),
            "FREQ=SECONDLY;COUNT=200000", now, now.addSecs(90));
        row("every 7 minutes since 2024", "DTSTART:20240131T100500Z", "FREQ=MINUTELY;INTERVAL=7", now, now.addSecs(7200));
        row("every 5 hours since 2024, twice an hour", "DTSTART:20240131T110000Z",
            "FREQ=HOURLY;INTERVAL=5;BYMINUTE=0,30", now, now.addDays(2));
        row("every 13 s on the hour's first minute", "DTSTART:20260309T000000Z",
            "FREQ=SECONDLY;INTERVAL=13;BYMINUTE=0", now, now.addSecs(7200));
        row("every 7 minutes at 9 and 10, two seconds each", "DTSTART:20260201T090000Z",
            "FREQ=MINUTELY;INTERVAL=7;BYHOUR=9,10;BYSECOND=15,45", now.addSecs(-3600), now.addDays(1));
        row("the last of three minutes each hour", "DTSTART:20251201T000000Z",
            "FREQ=HOURLY;BYMINUTE=10,20,30;BYSETPOS=-1", now, now.addSecs(4 * 3600));
        row("every 3 days, 760 times since 2020: the last in the window", "DTSTART:20200101T090000Z",
            "FREQ=DAILY;INTERVAL=3;COUNT=760",
            now, now.addDays(30));
        row("every other week on Tuesday and Thursday from Sunday", "DTSTART:19970902T090000Z",
            "FREQ=WEEKLY;INTERVAL=2;WKST=SU;BYDAY=TU,TH", now, now.addDays(60));
        row("counted Mondays from a Wednesday", "DTSTART:20260304T100000Z", "FREQ=WEEKLY;BYDAY=MO;COUNT=3",
            utc(2026, 3, 1), utc(2026, 4, 1));
        row("monthly until it ends in the window", "DTSTART:20240110T100000Z",
            "FREQ=MONTHLY;UNTIL=20260510T100000Z", now, now.addDays(120));

        // Matching rarely, or never.
        row("every minute on 30 February since 1970", "DTSTART:19700101T000000Z", "FREQ=MINUTELY;BYMONTH=2;BYMONTHDAY=30",
            now, now.addDays(2));
        row("every minute on 30 February, counted", "DTSTART:19700101T000000Z",
            "FREQ=MINUTELY;COUNT=5;BYMONTH=2;BYMONTHDAY=30", now, now.addDays(2));
        row("every minute of the last of January since 1970", "DTSTART:19700101T000000Z",
            "FREQ=MINUTELY;BYMONTH=1;BYMONTHDAY=-1", utc(2031, 1, 31, 10), utc(2031, 1, 31, 10, 20));
        row("every second of the last of January, counted from 1970", "DTSTART:19700101T000000Z",
            "FREQ=SECONDLY;COUNT=100000;BYMONTH=1;BYMONTHDAY=-1", utc(1971, 1, 31, 3, 40), utc(1971, 1, 31, 3, 50));
        row("daily on 30 February", "DTSTART:19700101T090000Z", "FREQ=DAILY;BYMONTH=2;BYMONTHDAY=30", now, now.addDays(400));
        row("monthly on 31 April", "DTSTART:19700101T090000Z", "FREQ=MONTHLY;BYMONTH=4;BYMONTHDAY=31", now, now.addDays(400));
        row("yearly on 29 February", "DTSTART;VALUE=DATE:19720229", "FREQ=YEARLY", utc(2025, 1, 1), utc(2033, 1, 1));
        row("monthly on the 31st", "DTSTART:20260131T080000Z", "FREQ=MONTHLY", now, now.addDays(200));
        // dateutil refuses this one (its grid never reaches the hour).
        row("every 24 hours at 13:00 from 03:00", "DTSTART:20260301T030000Z", "FREQ=HOURLY;INTERVAL=24;BYHOUR=13",
            utc(2026, 3, 1), utc(2026, 3, 20), {utc(2026, 3, 1, 3).toSecsSinceEpoch()});

        // Days of months, years and weeks.
        row("daily on the last day of the month", "DTSTART:20250101T090000Z", "FREQ=DAILY;BYMONTHDAY=-1", now,
            now.addDays(100));
        row("the second last Monday", "DTSTART:20250106T090000Z", "FREQ=MONTHLY;BYDAY=-2MO", now, now.addDays(100));
        row("the last workday", "DTSTART:20250131T170000Z", "FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=-1", now,
            now.addDays(100));
        row("Friday the 13th", "DTSTART:19980213T090000Z", "FREQ=MONTHLY;BYDAY=FR;BYMONTHDAY=13", now, now.addDays(1000));
        row("Monday of week 20", "DTSTART:19970512T090000Z", "FREQ=YEARLY;BYWEEKNO=20;BYDAY=MO", now, now.addDays(2000));
        row("week 53 and the last week, from Sunday", "DTSTART:20150101T090000Z",
            "FREQ=YEARLY;BYWEEKNO=53,-1;WKST=SU;BYDAY=SA", utc(2019, 1, 1), utc(2034, 1, 1));
        row("week 1 on Mondays", "DTSTART:20200101T090000Z", "FREQ=YEARLY;BYWEEKNO=1;BYDAY=MO", utc(2020, 1, 1),
            utc(2030, 1, 1));
        row("days 1, 100, 200 and the last", "DTSTART:19970101T090000Z", "FREQ=YEARLY;BYYEARDAY=1,100,200,-1", now,
            now.addDays(800));
        row("the 20th Monday", "DTSTART:19970519T090000Z", "FREQ=YEARLY;BYDAY=20MO", now, now.addDays(1500));
        row("Thursdays in March", "DTSTART:19970313T090000Z", "FREQ=YEARLY;BYMONTH=3;BYDAY=TH", now, now.addDays(400));
        row("two rules", "DTSTART:20260101T090000Z", "FREQ=WEEKLY;BYDAY=MO\nFREQ=MONTHLY;BYMONTHDAY=15", now,
            now.addDays(40));

        // Clocks.
        row("daily at 11:00 in Berlin across summer time", "DTSTART;TZID=Europe/Berlin:20250101T110000", "FREQ=DAILY",
            utc(2026, 3, 25), utc(2026, 4, 2));
        row("daily at 02:30 in Berlin across winter time", "DTSTART;TZID=Europe/Berlin:20250101T023000", "FREQ=DAILY",
            utc(2026, 10, 23), utc(2026, 10, 28));
        row("every hour in New York from a Monday", "DTSTART;TZID=America/New_York:20260302T000000",
            "FREQ=HOURLY;INTERVAL=5", utc(2026, 3, 7), utc(2026, 3, 10));
        row("weekly at 09:00 local time", "DTSTART:20250303T090000", "FREQ=WEEKLY;BYDAY=MO,FR", now, now.addDays(30));

        // Where dateutil departs from iCalendar. 02:30 does not exist on the
        // day summer time starts: read with the offset before the gap, it is
        // 01:30 UTC (dateutil reads it with the offset after, 00:30 UTC).
        row("daily at 02:30 in Berlin across summer time", "DTSTART;TZID=Europe/Berlin:20250101T023000", "FREQ=DAILY",
            utc(2026, 3, 28), utc(2026, 3, 31),
            {utc(2026, 3, 28, 1, 30).toSecsSinceEpoch(), utc(2026, 3, 29, 1, 30).toSecsSinceEpoch(),
             utc(2026, 3, 30, 0, 30).toSecsSinceEpoch()});
        // Every value of BYDAY gives days: the Mondays and the first
        // Tuesday (dateutil keeps only days that are both).
        row("Mondays and the first Tuesday", "DTSTART:20260105T090000Z", "FREQ=MONTHLY;BYDAY=MO,1TU",
            utc(2026, 3, 1), utc(2026, 4, 1),
            {utc(2026, 3, 2, 9).toSecsSinceEpoch(), utc(2026, 3, 3, 9).toSecsSinceEpoch(),
             utc(2026, 3, 9, 9).toSecsSinceEpoch(), utc(2026, 3, 16, 9).toSecsSinceEpoch(),
             utc(2026, 3, 23, 9).toSecsSinceEpoch(), utc(2026, 3, 30, 9).toSecsSinceEpoch()});

        QJsonArray input;
        for (const RuleRow& each : rows)
            input << jsonOf(each);
        const QList<QList<qint64>> starts
            = dateutilStarts(QJsonDocument(input), {}, m_dateutilMissing, m_dateutilFailure);
        for (qsizetype index = 0; index < starts.size() && index < names.size(); ++index) {
            m_dateutil.insert(names[index], starts[index]);
            // A row decided by iCalendar is one where dateutil differs.
            if (!own[index].isEmpty() && own[index] == starts[index])
                qWarning("\"%s\" agrees with dateutil", qPrintable(names[index]));
        }
    }

    void agreesWithDateutil()
    {
        QFETCH(QStringList, lines);
        QFETCH(QDateTime, from);
        QFETCH(QDateTime, to);
        QFETCH(QList<qint64>, iCalendar);
        bool inTime = false;
        const QList<qint64> ours = ourStarts(lines, from, to, inTime);
        QVERIFY(inTime);
        if (!iCalendar.isEmpty()) {
            QCOMPARE(ours, iCalendar);
            return;
        }
        if (!m_dateutilMissing.isEmpty())
            VIMSEL_MISSING_PREREQUISITE(m_dateutilMissing.toUtf8());
        QVERIFY2(m_dateutilFailure.isEmpty(), qPrintable(m_dateutilFailure));
        QCOMPARE(ours, m_dateutil.value(QString::fromUtf8(QTest::currentDataTag())));
    }

    // Random valid rules, in UTC, read years after their start: the same
    // occurrences as dateutil finds.
    void randomRulesAgreeWithDateutil()
    {
        QString missing;
        QString failure;
        QJsonArray rows;
        const QList<QList<qint64>> expected
            = dateutilStarts(QJsonDocument(QJsonArray()), {QStringLiteral("--random"), QStringLiteral("7"), QStringLiteral("400")},
                             missing, failure, &rows);
        if (!missing.isEmpty())
            VIMSEL_MISSING_PREREQUISITE(missing.toUtf8());
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QCOMPARE(rows.size(), 400);
        QCOMPARE(expected.size(), rows.size());
        QStringList differing;
        for (qsizetype index = 0; index < rows.size(); ++index) {
            const QJsonObject row = rows.at(index).toObject();
            QStringList lines;
            for (const QJsonValue& line : row.value(QLatin1String("lines")).toArray())
                lines << line.toString();
            bool inTime = false;
            const QList<qint64> ours
                = ourStarts(lines, QDateTime::fromSecsSinceEpoch(qint64(row.value(QLatin1String("from")).toDouble()), Qt::UTC),
                            QDateTime::fromSecsSinceEpoch(qint64(row.value(QLatin1String("to")).toDouble()), Qt::UTC),
                            inTime);
            if (!inTime || ours != expected[index])
                differing << lines.join(QLatin1Char(' ')) + QStringLiteral(": %1 against %2 from dateutil")
                                                                 .arg(ours.size())
                                                                 .arg(expected[index].size());
        }
        QVERIFY2(differing.isEmpty(), qPrintable(differing.join(QLatin1Char('\n'))));
    }

    // Events over their budget are left out, each named once, and the
    // rest of the calendar is read; the read's own budget never leaves out
    // an event that does not recur.
    void overBudgetEventsAreLeftOut()
    {
        const QByteArray hostile = "DTSTART:10000101T000000Z\r\nRRULE:FREQ=MINUTELY;COUNT=5;BYMONTH=2;BYMONTHDAY=30\r\n";
        const QByteArray calendar = vevent("hostile", hostile) + vevent("hostile", hostile)
            + vevent("weekly", "DTSTART:20260303T100000Z\r\nRRULE:FREQ=WEEKLY\r\n")
            + vevent("meeting", "DTSTART:20260310T100110Z\r\nDTEND:20260310T103000Z\r\n");
        const vimsel::test::IcalEvents events(calendar);
        const IcalOccurrences::Found found = events.between(base, base.addDays(1), tickingLimits());
        QCOMPARE(found.leftOut, QStringList{"hostile"});
        QStringList uids;
        for (const auto& occurrence : found.occurrences)
            uids << QString::fromUtf8(i_cal_component_get_uid(occurrence.component));
        QCOMPARE(uids, (QStringList{"weekly", "meeting"}));

        // A read whose time is spent leaves out the recurring events still
        // to expand, never the others.
        ExpansionLimits limits = tickingLimits();
        limits.readTime = 30ms;
        QByteArray crowded;
        for (int index = 0; index < 3; ++index)
            crowded += vevent("hostile-" + QByteArray::number(index), hostile);
        crowded += vevent("weekly", "DTSTART:20260303T100000Z\r\nRRULE:FREQ=WEEKLY\r\n")
            + vevent("meeting", "DTSTART:20260310T100110Z\r\nDTEND:20260310T103000Z\r\n");
        const vimsel::test::IcalEvents crowdedEvents(crowded);
        const IcalOccurrences::Found late = crowdedEvents.between(base, base.addDays(1), limits);
        QCOMPARE(late.leftOut, (QStringList{"hostile-0", "hostile-1", "hostile-2", "weekly"}));
        QCOMPARE(late.occurrences.size(), std::size_t(1));
    }

    void allDayEventsKeepTheirDates()
    {
        const QStringList found = occurrences(vevent("d", "DTSTART;VALUE=DATE:20260311\r\nRRULE:FREQ=YEARLY\r\n"), 0,
                                              400 * day);
        QCOMPARE(found.size(), 2);
        const QDateTime midnight(QDate(2026, 3, 11), QTime(0, 0), Qt::LocalTime);
        QCOMPARE(found.first(), QStringLiteral("d %1 %2 all-day").arg(base.secsTo(midnight)).arg(base.secsTo(midnight.addDays(1))));
    }

    void theListIsCapped()
    {
        QByteArray many;
        for (int i = 0; i < 5; ++i)
            many += vevent("e" + QByteArray::number(i), "DTSTART:20260310T100000Z\r\nRRULE:FREQ=MINUTELY\r\n");
        ExpansionLimits limits;
        limits.perEvent = 3;
        limits.total = 10;
        const QStringList found = occurrences(many, 0, 3600, limits);
        QCOMPARE(found.size(), 10);
        QCOMPARE(found.first(), QStringLiteral("e0 0 0"));
        QCOMPARE(found.last(), QStringLiteral("e3 0 0"));
    }
};

QTEST_GUILESS_MAIN(TestIcalOccurrences)
#include "tst_icaloccurrences.moc"
