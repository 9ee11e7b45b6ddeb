#include "platform/calendar/IcalOccurrences.h"

#include <QTest>

#include <memory>

using namespace vimsel::platform;

namespace {

// Tuesday 10 March 2026, 10:00 UTC (11:00 in Berlin).
const QDateTime base(QDate(2026, 3, 10), QTime(10, 0), Qt::UTC);

struct Unref {
    void operator()(gpointer object) const { g_object_unref(object); }
};

// "uid start end" for each occurrence, in seconds from `base`.
QStringList occurrences(const QByteArray& events, qint64 from, qint64 to, IcalOccurrences::Limits limits = {})
{
    const QByteArray text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n" + events + "END:VCALENDAR\r\n";
    const std::unique_ptr<ICalComponent, Unref> calendar(i_cal_component_new_from_string(text.constData()));
    std::vector<std::unique_ptr<ICalComponent, Unref>> held;
    std::vector<ICalComponent*> components;
    for (ICalComponent* event = i_cal_component_get_first_component(calendar.get(), I_CAL_VEVENT_COMPONENT); event;
         event = i_cal_component_get_next_component(calendar.get(), I_CAL_VEVENT_COMPONENT)) {
        held.emplace_back(event);
        components.push_back(event);
    }
    const auto zones = [](const char* tzid) { return i_cal_timezone_get_builtin_timezone(tzid); };
    QStringList found;
    for (const auto& occurrence :
         IcalOccurrences::between(components, base.addSecs(from), base.addSecs(to), zones, limits)) {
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

} // namespace

// Expansion of one calendar's events in a window, by the rules of
// iCalendar, bounded however an event recurs.
class TestIcalOccurrences : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void expanded_data()
    {
        QTest::addColumn<QByteArray>("events");
        QTest::addColumn<qint64>("from");
        QTest::addColumn<qint64>("to");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("single, overlapping the window's start")
            << vevent("a", "DTSTART:20260310T093000Z\r\nDURATION:PT1H\r\n") << 0ll << 3600ll
            << QStringList{"a -1800 1800"};
        QTest::newRow("single, ended before the window")
            << vevent("a", "DTSTART:20260310T083000Z\r\nDTEND:20260310T090000Z\r\n") << 0ll << 3600ll << QStringList{};
        QTest::newRow("every second since 1970: the first 100 in the window")
            << vevent("s", "DTSTART:19700101T000000Z\r\nDTEND:19700101T000001Z\r\nRRULE:FREQ=SECONDLY\r\n") << 0ll
            << 120ll << [] {
                   QStringList all;
                   for (int i = 0; i < 100; ++i)
                       all << QStringLiteral("s %1 %2").arg(i).arg(i + 1);
                   return all;
               }();
        QTest::newRow("every second since 1970, two billion times: given up")
            << vevent("c", "DTSTART:19700101T000000Z\r\nRRULE:FREQ=SECONDLY;COUNT=2000000000\r\n") << 0ll << 120ll
            << QStringList{};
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
        // The grid of a rule with an interval runs from its start.
        const auto grid = [](const QDateTime& start, qint64 period, qint64 from, qint64 to, const QString& uid) {
            QStringList all;
            const qint64 offset = start.secsTo(base.addSecs(from));
            for (qint64 at = from + (period - offset % period) % period; at < to; at += period)
                all << QStringLiteral("%1 %2 %2").arg(uid).arg(at);
            return all;
        };
        QTest::newRow("every 13 s since 2024")
            << vevent("t", "DTSTART:20240131T100000Z\r\nRRULE:FREQ=SECONDLY;INTERVAL=13\r\n") << 0ll << 60ll
            << grid(QDateTime(QDate(2024, 1, 31), QTime(10, 0), Qt::UTC), 13, 0, 60, "t");
        QTest::newRow("every 7 min since 2024")
            << vevent("m", "DTSTART:20240131T100500Z\r\nRRULE:FREQ=MINUTELY;INTERVAL=7\r\n") << 0ll << 1800ll
            << grid(QDateTime(QDate(2024, 1, 31), QTime(10, 5), Qt::UTC), 420, 0, 1800, "m");
        QTest::newRow("every 5 hours since 2024")
            << vevent("h", "DTSTART:20240131T110000Z\r\nRRULE:FREQ=HOURLY;INTERVAL=5\r\n") << 0ll << day
            << grid(QDateTime(QDate(2024, 1, 31), QTime(11, 0), Qt::UTC), 5 * 3600, 0, day, "h");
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
        IcalOccurrences::Limits limits;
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
