#include "platform/calendar/IcalOccurrences.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <memory>
#include <set>

namespace vimsel::platform {

namespace {

struct Unref {
    void operator()(gpointer object) const
    {
        if (object)
            g_object_unref(object);
    }
};
template <typename T>
using Held = std::unique_ptr<T, Unref>;

using ZoneLookup = IcalOccurrences::ZoneLookup;

bool usable(ICalTime* time)
{
    return time && !i_cal_time_is_null_time(time) && i_cal_time_is_valid_time(time);
}

// Gives a time of `property` the zone its TZID names.
void placeInZone(ICalProperty* property, ICalTime* time, const ZoneLookup& zones)
{
    if (i_cal_time_is_date(time) || i_cal_time_is_utc(time) || i_cal_time_get_timezone(time))
        return;
    gchar* tzid = i_cal_property_get_parameter_as_string(property, "TZID");
    if (!tzid)
        return;
    if (ICalTimezone* zone = zones ? zones(tzid) : nullptr)
        i_cal_time_set_timezone(time, zone);
    g_free(tzid);
}

Held<ICalTime> timeOf(ICalProperty* property, ICalTime* (*value)(ICalProperty*), const ZoneLookup& zones)
{
    Held<ICalTime> time(value(property));
    if (!usable(time.get()))
        return {};
    placeInZone(property, time.get(), zones);
    return time;
}

Held<ICalTime> timeOf(ICalComponent* component, ICalPropertyKind kind, ICalTime* (*value)(ICalProperty*),
                      const ZoneLookup& zones)
{
    const Held<ICalProperty> property(i_cal_component_get_first_property(component, kind));
    return property ? timeOf(property.get(), value, zones) : Held<ICalTime>();
}

qint64 secondsOf(ICalTime* time)
{
    return IcalOccurrences::momentOf(time).toSecsSinceEpoch();
}

// The moment `seconds` written the way `like` is: in its zone, in UTC, as
// a local date or as a floating local time.
Held<ICalTime> timeLike(ICalTime* like, qint64 seconds)
{
    const bool date = i_cal_time_is_date(like);
    ICalTimezone* zone = i_cal_time_get_timezone(like);
    if (!date && (zone || i_cal_time_is_utc(like))) {
        // Made in UTC and moved: made in the zone directly, the time keeps
        // the zone's fields but is marked UTC.
        Held<ICalTime> time(i_cal_time_new_from_timet_with_zone(time_t(seconds), FALSE, i_cal_timezone_get_utc_timezone()));
        if (zone)
            i_cal_time_convert_to_zone_inplace(time.get(), zone);
        return time;
    }
    const QDateTime local = QDateTime::fromSecsSinceEpoch(seconds).toLocalTime();
    Held<ICalTime> time(i_cal_time_new_null_time());
    i_cal_time_set_date(time.get(), local.date().year(), local.date().month(), local.date().day());
    if (date)
        i_cal_time_set_is_date(time.get(), TRUE);
    else
        i_cal_time_set_time(time.get(), local.time().hour(), local.time().minute(), local.time().second());
    return time;
}

// What stops an occurrence from being one: EXDATEs and the recurrence ids
// of detached instances, as moments, or as local dates for dates.
struct Exclusions {
    QSet<qint64> moments;
    QSet<QDate> dates;

    void add(ICalTime* time)
    {
        if (i_cal_time_is_date(time))
            dates.insert(QDate(i_cal_time_get_year(time), i_cal_time_get_month(time), i_cal_time_get_day(time)));
        else
            moments.insert(secondsOf(time));
    }
    bool contains(qint64 start) const
    {
        return moments.contains(start)
            || (!dates.isEmpty() && dates.contains(QDateTime::fromSecsSinceEpoch(start).toLocalTime().date()));
    }
};

struct Window {
    qint64 from;
    qint64 to;
    bool overlaps(qint64 start, qint64 length) const
    {
        return start < to && (start + length > from || (length == 0 && start >= from));
    }
};

QDateTime momentAt(qint64 seconds, ICalTime* like)
{
    const bool absolute = !i_cal_time_is_date(like) && (i_cal_time_get_timezone(like) || i_cal_time_is_utc(like));
    return absolute ? QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC) : QDateTime::fromSecsSinceEpoch(seconds).toLocalTime();
}

// The event's length in seconds: to DTEND, else its DURATION, else a day
// for a date and nothing for a time.
qint64 lengthOf(ICalComponent* component, ICalTime* start, const ZoneLookup& zones)
{
    if (const Held<ICalTime> end = timeOf(component, I_CAL_DTEND_PROPERTY, i_cal_property_get_dtend, zones))
        return std::max<qint64>(0, secondsOf(end.get()) - secondsOf(start));
    if (const Held<ICalProperty> duration{i_cal_component_get_first_property(component, I_CAL_DURATION_PROPERTY)}) {
        const Held<ICalDuration> value(i_cal_property_get_duration(duration.get()));
        if (value)
            return std::max<qint64>(0, i_cal_duration_as_int(value.get()));
    }
    return i_cal_time_is_date(start) ? 86400 : 0;
}

// The seconds between steps of an hourly, minutely or secondly rule with
// an interval; 0 for every other rule.
qint64 subDailyPeriod(ICalRecurrence* recurrence)
{
    const int interval = i_cal_recurrence_get_interval(recurrence);
    if (interval < 2)
        return 0;
    switch (i_cal_recurrence_get_freq(recurrence)) {
    case I_CAL_HOURLY_RECURRENCE:
        return qint64(interval) * 3600;
    case I_CAL_MINUTELY_RECURRENCE:
        return qint64(interval) * 60;
    case I_CAL_SECONDLY_RECURRENCE:
        return interval;
    default:
        return 0;
    }
}

// The starts of a recurring event's occurrences in the window, at most
// `limits.perEvent`, earliest first.
std::set<qint64> recurringStarts(ICalComponent* component, ICalTime* start, qint64 length, const Exclusions& excluded,
                                 const Window& window, const ZoneLookup& zones, const IcalOccurrences::Limits& limits)
{
    std::set<qint64> starts;
    const auto offer = [&](qint64 at) {
        if (window.overlaps(at, length) && !excluded.contains(at))
            starts.insert(at);
    };
    offer(secondsOf(start));
    ICalTimezone* zone = i_cal_time_get_timezone(start);
    for (Held<ICalProperty> rule(i_cal_component_get_first_property(component, I_CAL_RRULE_PROPERTY)); rule;
         rule.reset(i_cal_component_get_next_property(component, I_CAL_RRULE_PROPERTY))) {
        const Held<ICalRecurrence> recurrence(i_cal_property_get_rrule(rule.get()));
        if (!recurrence)
            continue;
        Held<ICalRecurIterator> steps(i_cal_recur_iterator_new(recurrence.get(), start));
        // Entered where occurrences start to overlap the window; a rule with
        // a count cannot be, and is walked from its start.
        const qint64 lead = window.from - length;
        const qint64 first = secondsOf(start);
        if (steps && i_cal_recurrence_get_count(recurrence.get()) == 0 && lead > first) {
            const qint64 period = subDailyPeriod(recurrence.get());
            if (period == 0) {
                i_cal_recur_iterator_set_start(steps.get(), timeLike(start, lead).get());
            } else if (const qint64 periods = (lead - first) / period; periods > 1) {
                // The library enters these off their grid: they restart one
                // period before the lead instead, a point of the grid that
                // ends before the window whether or not it is an occurrence.
                const Held<ICalTime> restart = timeLike(start, first + (periods - 1) * period);
                steps.reset(i_cal_recur_iterator_new(recurrence.get(), restart.get()));
            }
        }
        if (!steps)
            continue;
        int found = 0;
        for (int step = 0; step < limits.steps && found < limits.perEvent; ++step) {
            const Held<ICalTime> next(i_cal_recur_iterator_next(steps.get()));
            if (!usable(next.get()))
                break;
            if (zone && !i_cal_time_get_timezone(next.get()))
                i_cal_time_set_timezone(next.get(), zone);
            const qint64 at = secondsOf(next.get());
            if (at >= window.to)
                break;
            const auto before = starts.size();
            offer(at);
            found += int(starts.size() - before);
        }
    }
    for (Held<ICalProperty> extra(i_cal_component_get_first_property(component, I_CAL_RDATE_PROPERTY)); extra;
         extra.reset(i_cal_component_get_next_property(component, I_CAL_RDATE_PROPERTY))) {
        const Held<ICalDatetimeperiod> value(i_cal_property_get_rdate(extra.get()));
        if (!value)
            continue;
        Held<ICalTime> at(i_cal_datetimeperiod_get_time(value.get()));
        if (!usable(at.get())) {
            const Held<ICalPeriod> period(i_cal_datetimeperiod_get_period(value.get()));
            at.reset(period ? i_cal_period_get_start(period.get()) : nullptr);
        }
        if (!usable(at.get()))
            continue;
        placeInZone(extra.get(), at.get(), zones);
        if (zone && !i_cal_time_is_date(at.get()) && !i_cal_time_is_utc(at.get()) && !i_cal_time_get_timezone(at.get()))
            i_cal_time_set_timezone(at.get(), zone);
        offer(secondsOf(at.get()));
    }
    while (starts.size() > std::size_t(limits.perEvent))
        starts.erase(std::prev(starts.end()));
    return starts;
}

bool recurs(ICalComponent* component)
{
    return i_cal_component_count_properties(component, I_CAL_RRULE_PROPERTY) > 0
        || i_cal_component_count_properties(component, I_CAL_RDATE_PROPERTY) > 0;
}

} // namespace

QDateTime IcalOccurrences::momentOf(ICalTime* time)
{
    if (i_cal_time_is_date(time))
        return QDateTime(QDate(i_cal_time_get_year(time), i_cal_time_get_month(time), i_cal_time_get_day(time)),
                         QTime(0, 0), Qt::LocalTime);
    ICalTimezone* zone = i_cal_time_get_timezone(time);
    if (!zone && !i_cal_time_is_utc(time))
        return QDateTime(QDate(i_cal_time_get_year(time), i_cal_time_get_month(time), i_cal_time_get_day(time)),
                         QTime(i_cal_time_get_hour(time), i_cal_time_get_minute(time), i_cal_time_get_second(time)),
                         Qt::LocalTime);
    return QDateTime::fromSecsSinceEpoch(
        qint64(i_cal_time_as_timet_with_zone(time, zone ? zone : i_cal_timezone_get_utc_timezone())), Qt::UTC);
}

std::vector<IcalOccurrences::Occurrence> IcalOccurrences::between(const std::vector<ICalComponent*>& components,
                                                                  const QDateTime& from, const QDateTime& to,
                                                                  const ZoneLookup& zones, Limits limits)
{
    std::vector<Occurrence> found;
    if (!from.isValid() || !to.isValid() || to <= from)
        return found;
    const Window window{from.toSecsSinceEpoch(), to.toSecsSinceEpoch()};

    // The occurrences that detached instances replace, by event.
    QHash<QString, Exclusions> detached;
    for (ICalComponent* component : components) {
        if (const Held<ICalTime> id = timeOf(component, I_CAL_RECURRENCEID_PROPERTY, i_cal_property_get_recurrenceid, zones))
            detached[QString::fromUtf8(i_cal_component_get_uid(component))].add(id.get());
    }

    for (ICalComponent* component : components) {
        if (found.size() >= std::size_t(limits.total))
            break;
        const Held<ICalTime> start = timeOf(component, I_CAL_DTSTART_PROPERTY, i_cal_property_get_dtstart, zones);
        if (!start)
            continue;
        const qint64 length = lengthOf(component, start.get(), zones);
        const bool instance = i_cal_component_count_properties(component, I_CAL_RECURRENCEID_PROPERTY) > 0;
        std::set<qint64> starts;
        if (instance || !recurs(component)) {
            if (const qint64 at = secondsOf(start.get()); window.overlaps(at, length))
                starts.insert(at);
        } else {
            Exclusions excluded = detached.value(QString::fromUtf8(i_cal_component_get_uid(component)));
            for (Held<ICalProperty> skip(i_cal_component_get_first_property(component, I_CAL_EXDATE_PROPERTY)); skip;
                 skip.reset(i_cal_component_get_next_property(component, I_CAL_EXDATE_PROPERTY))) {
                if (const Held<ICalTime> at = timeOf(skip.get(), i_cal_property_get_exdate, zones))
                    excluded.add(at.get());
            }
            starts = recurringStarts(component, start.get(), length, excluded, window, zones, limits);
        }
        const bool allDay = i_cal_time_is_date(start.get());
        for (const qint64 at : starts) {
            if (found.size() >= std::size_t(limits.total))
                break;
            const QDateTime begins = momentAt(at, start.get());
            found.push_back({component, begins, allDay ? begins.addDays(qRound64(double(length) / 86400.0)) : begins.addSecs(length), allDay});
        }
    }
    return found;
}

} // namespace vimsel::platform
