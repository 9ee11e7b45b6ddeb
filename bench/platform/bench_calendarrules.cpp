// What hostile recurrence rules cost a calendar read: each event of the
// countdown's two-minute window expanded alone, beside a plain weekly event
// over the same window (the floor), and the whole calendar of them read as
// the countdown polls it, every 20 s, as a share of one core; and what a
// large plain calendar costs. CPU time of the reading thread, the median of
// several runs.
//
//   build/bench/bench_calendarrules
//
// Targets: every hostile event within 2 ms, a tenth of its budget; the
// calendar at the countdown's poll under 5 % of a core (1 s a read).

#include "IcalEvents.h"
#include "MedianTime.h"
#include "ResultLine.h"

#include <QByteArray>
#include <QDateTime>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

using namespace vimsel;

namespace {

struct Unref {
    void operator()(gpointer object) const { g_object_unref(object); }
};

QByteArray vevent(const QByteArray& uid, const QByteArray& lines)
{
    return "BEGIN:VEVENT\r\nUID:" + uid + "\r\nDTSTAMP:19700101T000000Z\r\n" + lines + "END:VEVENT\r\n";
}

struct Hostile {
    const char* name;
    QByteArray lines;
};

} // namespace

int main()
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QDateTime until = now.addSecs(120);
    const int runs = bench::runCount(21);
    const QByteArray since1970 = "DTSTART:19700101T030000Z\r\nDTEND:19700101T040000Z\r\n";
    const std::vector<Hostile> hostile{
        {"every minute on 30 February since 1970", since1970 + "RRULE:FREQ=MINUTELY;BYMONTH=2;BYMONTHDAY=30\r\n"},
        {"the same, counted", since1970 + "RRULE:FREQ=MINUTELY;COUNT=5;BYMONTH=2;BYMONTHDAY=30\r\n"},
        {"every minute of the last of January since 1970",
         since1970 + "RRULE:FREQ=MINUTELY;BYMONTH=1;BYMONTHDAY=-1\r\n"},
        {"daily on 30 February", since1970 + "RRULE:FREQ=DAILY;BYMONTH=2;BYMONTHDAY=30\r\n"},
        {"monthly on 31 April", since1970 + "RRULE:FREQ=MONTHLY;BYMONTH=4;BYMONTHDAY=31\r\n"},
        {"50 rules of two billion seconds since 1970",
         "DTSTART:19700101T000000Z\r\n" + QByteArray("RRULE:FREQ=SECONDLY;COUNT=2000000000\r\n").repeated(50)},
        {"every second 200,000 times from 30 hours before",
         "DTSTART:" + now.addSecs(-30 * 3600).toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")).toLatin1()
             + "\r\nRRULE:FREQ=SECONDLY;COUNT=200000\r\n"},
    };
    const test::IcalEvents plain(vevent("weekly", since1970 + "RRULE:FREQ=WEEKLY\r\n"));
    const double floor = bench::medianCpuMs([&] { plain.between(now, until); }, runs);

    QByteArray everything;
    bool allIn = true;
    for (const Hostile& rule : hostile) {
        const test::IcalEvents calendar(vevent("hostile", rule.lines));
        allIn = allIn && calendar.between(now, until).leftOut.isEmpty();
        const double ours = bench::medianCpuMs([&] { calendar.between(now, until); }, runs);
        bench::printResult(rule.name, ours * 1000, floor * 1000, bench::Target::limit(2000), "us");
        everything += vevent(QByteArray("hostile-") + rule.name, rule.lines);
    }
    everything += vevent("meeting", "DTSTART:" + now.addSecs(70).toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")).toLatin1()
                                        + "\r\nDURATION:PT30M\r\n");
    const test::IcalEvents all(everything);
    const double read = bench::medianCpuMs([&] { all.between(now, until); }, runs);
    // The meeting among them is found.
    const platform::IcalOccurrences::Found whole = all.between(now, until);
    bench::checkWork("the whole hostile calendar, one read",
                     std::any_of(whole.occurrences.cbegin(), whole.occurrences.cend(),
                                 [](const platform::IcalOccurrences::Occurrence& occurrence) {
                                     return QByteArrayView(i_cal_component_get_uid(occurrence.component)) == "meeting";
                                 }),
                     "the read did not find the meeting");
    const double floorRead = bench::medianCpuMs([&] { plain.between(now, until); }, runs);
    // A read every 20 s within 5 % of a core: 1,000 ms.
    bench::printResult("the whole hostile calendar, one read", read * 1000, floorRead * 1000,
                       bench::Target::limit(1'000'000), "us");
    std::printf("at the countdown's poll, every 20 s: %.4f %% of a core\n", read / 200);

    // A large calendar of plain weekly meetings in a zone, read over three
    // weeks, beside libical's own iterator entered at the same window.
    QByteArray weekly;
    for (int index = 0; index < 1000; ++index)
        weekly += vevent("weekly-" + QByteArray::number(index),
                         "DTSTART;TZID=Europe/Berlin:20200106T090000\r\nDTEND;TZID=Europe/Berlin:20200106T093000\r\n"
                         "RRULE:FREQ=WEEKLY;BYDAY=MO,WE\r\n");
    const test::IcalEvents large(weekly);
    const QDateTime later = now.addDays(21);
    allIn = allIn && large.between(now, later).leftOut.isEmpty();
    const double largeRead = bench::medianCpuMs([&] { large.between(now, later); }, runs);
    ICalTimezone* berlin = i_cal_timezone_get_builtin_timezone("Europe/Berlin");
    const std::unique_ptr<ICalRecurrence, Unref> rule(i_cal_recurrence_new_from_string("FREQ=WEEKLY;BYDAY=MO,WE"));
    const auto berlinTime = [berlin](const QDateTime& moment) {
        ICalTime* time = i_cal_time_new_from_timet_with_zone(time_t(moment.toSecsSinceEpoch()), FALSE,
                                                             i_cal_timezone_get_utc_timezone());
        i_cal_time_convert_to_zone_inplace(time, berlin);
        return std::unique_ptr<ICalTime, Unref>(time);
    };
    qsizetype bareFound = 0;
    const double bare = bench::medianCpuMs(
        [&] {
            bareFound = 0;
            for (int index = 0; index < 1000; ++index) {
                const auto start = berlinTime(QDateTime(QDate(2020, 1, 6), QTime(8, 0), Qt::UTC));
                const std::unique_ptr<ICalRecurIterator, Unref> steps(i_cal_recur_iterator_new(rule.get(), start.get()));
                i_cal_recur_iterator_set_start(steps.get(), berlinTime(now).get());
                for (;;) {
                    const std::unique_ptr<ICalTime, Unref> next(i_cal_recur_iterator_next(steps.get()));
                    if (!next || i_cal_time_is_null_time(next.get())
                        || i_cal_time_as_timet_with_zone(next.get(), berlin) >= later.toSecsSinceEpoch())
                        break;
                    ++bareFound;
                }
            }
        },
        runs);
    // Both find every meeting of the three weeks (the bare iterator also
    // counts one that began before the window and lasts into it).
    const qsizetype found = qsizetype(large.between(now, later).occurrences.size());
    bench::checkWork("1,000 weekly events in Berlin over three weeks", bareFound >= 5000 && found >= bareFound && found - bareFound <= 1000,
                     "the two found other meetings");
    bench::printResult("1,000 weekly events in Berlin over three weeks", largeRead, bare, bench::Target::ratio(1.5));

    if (!allIn)
        std::printf("an event was left out of the read\n");
    return allIn ? 0 : 1;
}
