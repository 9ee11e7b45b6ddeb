/*
 * Turns iCalendar components into the occurrences that overlap a time window. between() works in
 * passes: it gathers the recurrence ids of detached instances by UID, reads each component's start
 * and length and settles those that do not recur, expands the recurring ones under a time budget,
 * and builds the results last, under the total cap. Rules are walked in wall-clock seconds of the
 * event's zone, then turned into moments (seconds since the epoch) to be compared with the window,
 * the exclusions and UNTIL. One Clocks object serves the whole read.
 */
#include "platform/calendar/IcalOccurrences.h"

#include "platform/calendar/RecurrenceRule.h"
#include "platform/calendar/RuleExpansion.h"
#include "platform/calendar/WallClock.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>

namespace vimsel::platform {

namespace {

constexpr qint64 daySeconds = 86400;

// Lets a unique_ptr own one GObject reference, so that the early returns and `continue`s below
// release what the getters handed out.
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

// Takes null, so that a getter's result can be passed in unchecked. Years below 1 are refused
// because QDate has no year 0.
bool usable(ICalTime* time)
{
    return time && !i_cal_time_is_null_time(time) && i_cal_time_is_valid_time(time) && i_cal_time_get_year(time) >= 1;
}

// Gives a time of `property` the zone its TZID names.
void placeInZone(ICalProperty* property, ICalTime* time, const ZoneLookup& zones)
{
    // A date has no zone, and a UTC time or one that already has its zone must keep it.
    if (i_cal_time_is_date(time) || i_cal_time_is_utc(time) || i_cal_time_get_timezone(time))
        return;
    gchar* tzid = i_cal_property_get_parameter_as_string(property, "TZID");
    if (!tzid)
        return;
    // Without a lookup, or with a TZID it does not know, the time stays floating and is later read
    // as local time, unless it is an RDATE, which then takes the zone of the event's start.
    if (ICalTimezone* zone = zones ? zones(tzid) : nullptr)
        i_cal_time_set_timezone(time, zone);
    g_free(tzid);
}

// Owns what `value` returns. An empty result stands for a missing or unusable time alike, so
// callers need only test the pointer.
Held<ICalTime> timeOf(ICalProperty* property, ICalTime* (*value)(ICalProperty*), const ZoneLookup& zones)
{
    Held<ICalTime> time(value(property));
    if (!usable(time.get()))
        return {};
    placeInZone(property, time.get(), zones);
    return time;
}

// Reads the first property of the kind; further ones are not looked at.
Held<ICalTime> timeOf(ICalComponent* component, ICalPropertyKind kind, ICalTime* (*value)(ICalProperty*),
                      const ZoneLookup& zones)
{
    const Held<ICalProperty> property(i_cal_component_get_first_property(component, kind));
    return property ? timeOf(property.get(), value, zones) : Held<ICalTime>();
}

// The clocks of one read, one for each zone, so that the offsets of a
// day are looked up once for every event in that zone.
class Clocks {
public:
    // The reference stays good while clocks for other zones are added, because a std::map does not
    // move its elements. recurringStarts() depends on this: it holds one clock while momentOf()
    // may add more.
    WallClock& of(ICalTime* time)
    {
        const QByteArray name = WallClock::nameOf(time);
        auto found = m_clocks.find(name);
        if (found == m_clocks.end())
            found = m_clocks.emplace(name, WallClock(time)).first;
        return found->second;
    }

    // An iCalendar time as a moment: in its zone or UTC, dates at local
    // midnight, floating times in local time.
    qint64 momentOf(ICalTime* time) { return of(time).momentAt(WallClock::wallOf(time)); }

private:
    std::map<QByteArray, WallClock> m_clocks;
};

// What stops an occurrence from being one: EXDATEs and the recurrence ids
// of detached instances, as moments, or as local dates for dates.
struct Exclusions {
    QSet<qint64> moments;
    QSet<QDate> dates;

    // Times must already be in their zone here, or they are stored as the wrong moment and match
    // no start.
    void add(ICalTime* time, Clocks& clocks)
    {
        if (i_cal_time_is_date(time))
            dates.insert(QDate(i_cal_time_get_year(time), i_cal_time_get_month(time), i_cal_time_get_day(time)));
        else
            moments.insert(clocks.momentOf(time));
    }
    bool contains(qint64 start) const
    {
        // A date excludes whatever starts on that local day, at any hour. The test for empty
        // spares the conversion to local time in the common case of no dates.
        return moments.contains(start)
            || (!dates.isEmpty() && dates.contains(QDateTime::fromSecsSinceEpoch(start).toLocalTime().date()));
    }
};

// Half open: `from` is inside, `to` is not.
struct Window {
    qint64 from;
    qint64 to;
    bool overlaps(qint64 start, qint64 length) const
    {
        // With a window of [100, 200), an event of length 50 at 50 ends at 100 and is out, while
        // one at 51 is in. An event without length at 100 would fail the first test (100 + 0 >
        // 100), hence the second.
        return start < to && (start + length > from || (length == 0 && start >= from));
    }
};

// The moment is the same either way; `like` only decides how it is expressed: in UTC for a time
// with a zone, in local time for dates and floating times. Local time matters for dates, as
// between() adds whole days to them.
QDateTime momentAt(qint64 seconds, ICalTime* like)
{
    const bool absolute = !i_cal_time_is_date(like) && (i_cal_time_get_timezone(like) || i_cal_time_is_utc(like));
    return absolute ? QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC) : QDateTime::fromSecsSinceEpoch(seconds).toLocalTime();
}

// The event's length in seconds: to DTEND, else its DURATION, else a day
// for a date and nothing for a time.
qint64 lengthOf(ICalComponent* component, ICalTime* start, const ZoneLookup& zones, Clocks& clocks)
{
    // An end before the start counts as no length, not a negative one. An unusable DTEND is
    // treated as absent, so DURATION gets its turn.
    if (const Held<ICalTime> end = timeOf(component, I_CAL_DTEND_PROPERTY, i_cal_property_get_dtend, zones))
        return std::max<qint64>(0, clocks.momentOf(end.get()) - clocks.momentOf(start));
    if (const Held<ICalProperty> duration{i_cal_component_get_first_property(component, I_CAL_DURATION_PROPERTY)}) {
        const Held<ICalDuration> value(i_cal_property_get_duration(duration.get()));
        if (value)
            return std::max<qint64>(0, i_cal_duration_as_int(value.get()));
    }
    return i_cal_time_is_date(start) ? daySeconds : 0;
}

// libical numbers weekdays from Sunday (1) to Saturday (7).
int weekdayOf(int libicalWeekday)
{
    // Gives Monday 1 to Sunday 7, as Qt does: Sunday 1 becomes 6 % 7 + 1 = 7, Monday 2 becomes 7 %
    // 7 + 1 = 1.
    return (libicalWeekday + 5) % 7 + 1;
}

// Reads one part of `recurrence` into `values`, keeping those in
// [low, high] other than 0; false when the part is given but holds none.
bool readPart(GArray* (*part)(ICalRecurrence*), ICalRecurrence* recurrence, int low, int high, std::vector<int>& values)
{
    GArray* given = part(recurrence);
    // Tells a part that is absent, which sets no limit, from one whose values were all thrown out.
    bool any = false;
    for (guint index = 0; given && index < given->len; ++index) {
        const int value = g_array_index(given, gshort, index);
        // This value marks the end of the list and is not part of it.
        if (value == I_CAL_RECURRENCE_ARRAY_MAX)
            break;
        any = true;
        // Zero is a real second, minute or hour, but no month day, year day, week number or set
        // position, whose ranges merely pass through it.
        if (value >= low && value <= high && (value != 0 || low == 0))
            values.push_back(value);
    }
    if (given)
        g_array_unref(given);
    // For month days, 40 and 3 leave 3 and return true; 40 alone returns false; no list at all
    // returns true with `values` empty.
    return !any || !values.empty();
}

// The rule `recurrence` holds; none when it gives no occurrence at all.
std::optional<RecurrenceRule> ruleOf(ICalRecurrence* recurrence)
{
    // COUNT and UNTIL are not read here: ruleFromText() sets the count, and recurringStarts()
    // takes UNTIL from the recurrence itself.
    RecurrenceRule rule;
    using Frequency = RecurrenceRule::Frequency;
    switch (i_cal_recurrence_get_freq(recurrence)) {
    case I_CAL_SECONDLY_RECURRENCE:
        rule.frequency = Frequency::secondly;
        break;
    case I_CAL_MINUTELY_RECURRENCE:
        rule.frequency = Frequency::minutely;
        break;
    case I_CAL_HOURLY_RECURRENCE:
        rule.frequency = Frequency::hourly;
        break;
    case I_CAL_DAILY_RECURRENCE:
        rule.frequency = Frequency::daily;
        break;
    case I_CAL_WEEKLY_RECURRENCE:
        rule.frequency = Frequency::weekly;
        break;
    case I_CAL_MONTHLY_RECURRENCE:
        rule.frequency = Frequency::monthly;
        break;
    case I_CAL_YEARLY_RECURRENCE:
        rule.frequency = Frequency::yearly;
        break;
    default:
        return std::nullopt;
    }
    rule.interval = std::max(1, int(i_cal_recurrence_get_interval(recurrence)));
    if (const int start = i_cal_recurrence_get_week_start(recurrence);
        start >= I_CAL_SUNDAY_WEEKDAY && start <= I_CAL_SATURDAY_WEEKDAY)
        rule.weekStart = weekdayOf(start);

    std::vector<int> days;
    // One part without a usable value voids the whole rule. Left empty, the part would look as if
    // it had not been given, and the rule would yield more occurrences than were written.
    const bool valid = readPart(i_cal_recurrence_get_by_second_array, recurrence, 0, 59, rule.seconds)
        && readPart(i_cal_recurrence_get_by_minute_array, recurrence, 0, 59, rule.minutes)
        && readPart(i_cal_recurrence_get_by_hour_array, recurrence, 0, 23, rule.hours)
        && readPart(i_cal_recurrence_get_by_month_day_array, recurrence, -31, 31, rule.monthDays)
        && readPart(i_cal_recurrence_get_by_year_day_array, recurrence, -366, 366, rule.yearDays)
        && readPart(i_cal_recurrence_get_by_week_no_array, recurrence, -53, 53, rule.weekNumbers)
        && readPart(i_cal_recurrence_get_by_month_array, recurrence, 1, 12, rule.months)
        && readPart(i_cal_recurrence_get_by_set_pos_array, recurrence, -366, 366, rule.setPositions)
        && readPart(i_cal_recurrence_get_by_day_array, recurrence, std::numeric_limits<gshort>::min(),
                    std::numeric_limits<gshort>::max(), days);
    if (!valid)
        return std::nullopt;
    // Each value packs a weekday and a position. BYDAY=-1FR unpacks to weekday 6 and position -1
    // and is stored as {5, -1}; a plain FR has position 0 and goes to `weekdays` as 5.
    for (const int day : days) {
        const int weekday = int(i_cal_recurrence_day_day_of_week(gshort(day)));
        const int nth = i_cal_recurrence_day_position(gshort(day));
        if (weekday < I_CAL_SUNDAY_WEEKDAY || weekday > I_CAL_SATURDAY_WEEKDAY || nth < -53 || nth > 53)
            continue;
        if (nth == 0)
            rule.weekdays.push_back(weekdayOf(weekday));
        else
            rule.nthWeekdays.push_back({weekdayOf(weekday), nth});
    }
    // Same reason as above: a BYDAY with nothing left must not turn into a rule without BYDAY.
    if (!days.empty() && rule.weekdays.empty() && rule.nthWeekdays.empty())
        return std::nullopt;
    return rule;
}

// The largest count read: far past any window, and safe to count with.
constexpr long long countCap = 1'000'000'000'000'000LL;

// What libical writes in place of a rule it refused.
constexpr char refusedRule[] = "in RRULE property. Removing entire property:";

// The texts of the component's rules as the calendar wrote them: each
// RRULE's, and each one libical refused (a count of 2^31 or more) from the
// X-LIC-ERROR it left in the rule's place.
std::vector<QByteArray> ruleTexts(ICalComponent* component)
{
    std::vector<QByteArray> texts;
    for (Held<ICalProperty> rule(i_cal_component_get_first_property(component, I_CAL_RRULE_PROPERTY)); rule;
         rule.reset(i_cal_component_get_next_property(component, I_CAL_RRULE_PROPERTY))) {
        gchar* text = i_cal_property_get_value_as_string(rule.get());
        texts.emplace_back(text ? text : "");
        g_free(text);
    }
    for (Held<ICalProperty> error(i_cal_component_get_first_property(component, I_CAL_XLICERROR_PROPERTY)); error;
         error.reset(i_cal_component_get_next_property(component, I_CAL_XLICERROR_PROPERTY))) {
        const QByteArray message(i_cal_property_get_xlicerror(error.get()));
        // Other errors libical noted on the component do not carry this text and are passed over.
        const qsizetype at = message.indexOf(refusedRule);
        if (at < 0)
            continue;
        // sizeof counts the terminating zero, hence the 1 taken off.
        QByteArray text = message.mid(at + qsizetype(sizeof refusedRule - 1)).trimmed();
        // Inside the error's text the rule's separators are escaped; ruleFromText() splits at
        // plain semicolons.
        text.replace("\\;", ";").replace("\\,", ",");
        texts.push_back(std::move(text));
    }
    return texts;
}

// A rule in two forms. Take the count from `parts`: `recurrence` was parsed with any COUNT
// replaced by 1 and is kept for its UNTIL.
struct WrittenRule {
    RecurrenceRule parts;
    Held<ICalRecurrence> recurrence;
};

// The rule of `text`, its count read from the text itself: libical keeps
// an int, so it wraps or refuses a larger one. Any size reads, clamped to
// countCap; none for a rule that does not read.
std::optional<WrittenRule> ruleFromText(const QByteArray& text)
{
    std::optional<long long> count;
    QList<QByteArray> parts = text.split(';');
    for (QByteArray& part : parts) {
        const qsizetype equals = part.indexOf('=');
        if (equals < 0 || part.left(equals).trimmed().toUpper() != "COUNT")
            continue;
        const QByteArray digits = part.mid(equals + 1).trimmed();
        // A COUNT without digits, or a second COUNT, makes the rule unreadable.
        if (digits.isEmpty() || count)
            return std::nullopt;
        long long value = 0;
        for (const char digit : digits) {
            if (digit < '0' || digit > '9')
                return std::nullopt;
            // Clamping at each digit keeps this from overflowing: `value` is at most 10^15, so the
            // next step is at most 10^16 + 9, well within 64 bits. COUNT=4294967297 reads as just
            // that, and twenty nines read as countCap.
            value = std::min(countCap, value * 10 + (digit - '0'));
        }
        count = value;
        // What libical reads of it is put right below.
        part = "COUNT=1";
    }
    Held<ICalRecurrence> recurrence(i_cal_recurrence_new_from_string(parts.join(';').constData()));
    std::optional<RecurrenceRule> rule = recurrence ? ruleOf(recurrence.get()) : std::nullopt;
    if (!rule)
        return std::nullopt;
    rule->count = count.value_or(0);
    return WrittenRule{std::move(*rule), std::move(recurrence)};
}

// The starts of a recurring event's occurrences in the window, at most
// `limits.perEvent`, earliest first; false when `budget` ran out first.
bool recurringStarts(ICalComponent* component, ICalTime* start, qint64 length, const Exclusions& excluded,
                     const Window& window, const ZoneLookup& zones, const ExpansionLimits& limits,
                     ExpansionBudget& budget, Clocks& clocks, std::set<qint64>& starts)
{
    // Whether `at` starts an occurrence in the window.
    const auto offer = [&](qint64 at) {
        // Exclusions are tested here, so they apply to the first start, to rules and to RDATEs
        // alike.
        if (!window.overlaps(at, length) || excluded.contains(at))
            return false;
        starts.insert(at);
        return true;
    };
    WallClock& clock = clocks.of(start);
    // Rules are expanded from this wall time, not from the moment, so that a 09:00 event stays at
    // 09:00 when the zone's offset changes.
    const qint64 first = WallClock::wallOf(start);
    const qint64 firstMoment = clock.momentAt(first);
    // DTSTART is an occurrence of its own, even where the rule would not produce it; if the rule
    // does, the set keeps it once.
    offer(firstMoment);
    const bool date = i_cal_time_is_date(start);
    // No occurrence starts before the first, however long the event.
    const auto [from, to] = clock.wallBetween(std::max(window.from - length, firstMoment), window.to);
    // Rules are expanded one after another into the same set. One that does not read is skipped,
    // and the first start, the other rules and the RDATEs still count.
    for (const QByteArray& text : ruleTexts(component)) {
        const std::optional<WrittenRule> written = ruleFromText(text);
        if (!written)
            continue;
        const RecurrenceRule& parts = written->parts;
        qint64 until = std::numeric_limits<qint64>::max();
        qint64 end = to;
        if (const Held<ICalTime> last(i_cal_recurrence_get_until(written->recurrence.get())); usable(last.get())) {
            // An UNTIL in UTC is a moment already; any other is read on the clock of the event's
            // start.
            until = i_cal_time_is_utc(last.get()) ? clocks.momentOf(last.get()) : clock.momentAt(WallClock::wallOf(last.get()));
            // Only shortens the walk. What decides is the comparison of moments in the callback,
            // which lets an occurrence exactly at UNTIL through.
            end = std::min(end, clock.wallBetween(until, until + 1).second);
        }
        // Counted afresh for each rule, and only for starts that were accepted, so excluded ones
        // do not use up the limit.
        int found = 0;
        const bool inTime = RuleExpansion::expand(parts, first, from, end, budget, [&](qint64 wall) {
            // A date's rule gives dates only.
            if (date && wall % daySeconds != 0)
                return true;
            const qint64 at = clock.momentAt(wall);
            if (at <= until && offer(at))
                ++found;
            return found < limits.perEvent;
        });
        // `starts` may be partly filled at this point; between() clears it.
        if (!inTime)
            return false;
    }
    for (Held<ICalProperty> extra(i_cal_component_get_first_property(component, I_CAL_RDATE_PROPERTY)); extra;
         extra.reset(i_cal_component_get_next_property(component, I_CAL_RDATE_PROPERTY))) {
        const Held<ICalDatetimeperiod> value(i_cal_property_get_rdate(extra.get()));
        if (!value)
            continue;
        // An RDATE holds either a time or a period. Of a period only the start is taken, and the
        // occurrence gets the event's own length.
        Held<ICalTime> at(i_cal_datetimeperiod_get_time(value.get()));
        if (!usable(at.get())) {
            const Held<ICalPeriod> period(i_cal_datetimeperiod_get_period(value.get()));
            at.reset(period ? i_cal_period_get_start(period.get()) : nullptr);
        }
        if (!usable(at.get()))
            continue;
        placeInZone(extra.get(), at.get(), zones);
        // A floating RDATE belongs to the zone of the start: 09:00 for an event that starts in
        // Berlin time means 09:00 in Berlin, wherever the desktop is.
        ICalTimezone* zone = i_cal_time_get_timezone(start);
        if (zone && !i_cal_time_is_date(at.get()) && !i_cal_time_is_utc(at.get()) && !i_cal_time_get_timezone(at.get()))
            i_cal_time_set_timezone(at.get(), zone);
        offer(clocks.momentOf(at.get()));
    }
    // The limit held for each rule alone. Two rules with 100 starts each can leave 200 here; the
    // set is sorted, so erasing from its end keeps the earliest 100.
    while (starts.size() > std::size_t(limits.perEvent))
        starts.erase(std::prev(starts.end()));
    return true;
}

bool recurs(ICalComponent* component)
{
    // Goes by the texts, not by a count of RRULE properties, so that an event whose only rule
    // libical refused still recurs.
    return !ruleTexts(component).empty() || i_cal_component_count_properties(component, I_CAL_RDATE_PROPERTY) > 0;
}

QString uidOf(ICalComponent* component)
{
    return QString::fromUtf8(i_cal_component_get_uid(component));
}

} // namespace

// Occurrences come grouped by component in the order of `components`, earliest first within each,
// but not sorted across components.
IcalOccurrences::Found IcalOccurrences::between(const std::vector<ICalComponent*>& components, const QDateTime& from,
                                                const QDateTime& to, const ZoneLookup& zones, const ExpansionLimits& limits)
{
    Found found;
    if (!from.isValid() || !to.isValid() || to <= from)
        return found;
    const Window window{from.toSecsSinceEpoch(), to.toSecsSinceEpoch()};
    Clocks clocks;

    // The occurrences that detached instances replace, by event.
    QHash<QString, Exclusions> detached;
    // Needs a pass of its own before any expansion, since a detached instance may stand after the
    // recurring event it belongs to.
    for (ICalComponent* component : components) {
        if (const Held<ICalTime> id = timeOf(component, I_CAL_RECURRENCEID_PROPERTY, i_cal_property_get_recurrenceid, zones))
            detached[uidOf(component)].add(id.get(), clocks);
    }

    struct Event {
        Held<ICalTime> start;
        qint64 length = 0;
        bool recurring = false;
        std::set<qint64> starts;
    };
    // Runs parallel to `components`: the same index means the same event in all the loops below.
    std::vector<Event> events(components.size());
    for (std::size_t index = 0; index < components.size(); ++index) {
        ICalComponent* component = components[index];
        Event& event = events[index];
        event.start = timeOf(component, I_CAL_DTSTART_PROPERTY, i_cal_property_get_dtstart, zones);
        // Without a usable start the entry stays empty and yields no occurrences.
        if (!event.start)
            continue;
        event.length = lengthOf(component, event.start.get(), zones, clocks);
        const bool instance = i_cal_component_count_properties(component, I_CAL_RECURRENCEID_PROPERTY) > 0;
        // A detached instance counts once, at its own start, even if it carries a rule.
        event.recurring = !instance && recurs(component);
        // Settled before the budget starts, so single events and detached instances are never left
        // out for lack of time.
        if (const qint64 at = clocks.momentOf(event.start.get()); !event.recurring && window.overlaps(at, event.length))
            event.starts.insert(at);
    }
    // The read's budget is for the recurring events, read one by one.
    const std::chrono::nanoseconds readStarted = limits.clock();
    for (std::size_t index = 0; index < components.size(); ++index) {
        ICalComponent* component = components[index];
        Event& event = events[index];
        if (!event.recurring)
            continue;
        // With the default limits, once 90 ms of the 100 are used the next event gets 10 ms
        // instead of its 20; at zero the remaining recurring events are left out without being
        // tried.
        const std::chrono::nanoseconds left = limits.readTime - (limits.clock() - readStarted);
        // A copy, because this component's EXDATEs are added to it and must not reach others with
        // the same UID.
        Exclusions excluded = detached.value(uidOf(component));
        for (Held<ICalProperty> skip(i_cal_component_get_first_property(component, I_CAL_EXDATE_PROPERTY)); skip;
             skip.reset(i_cal_component_get_next_property(component, I_CAL_EXDATE_PROPERTY))) {
            if (const Held<ICalTime> at = timeOf(skip.get(), i_cal_property_get_exdate, zones))
                excluded.add(at.get(), clocks);
        }
        ExpansionBudget budget(limits.clock, std::min(limits.perEventTime, left));
        if (left <= std::chrono::nanoseconds::zero()
            || !recurringStarts(component, event.start.get(), event.length, excluded, window, zones, limits, budget,
                                clocks, event.starts)) {
            // Drops the starts found so far, as a series cut short would look like a complete one.
            // The UID is listed once, even if several components share it.
            event.starts.clear();
            if (const QString uid = uidOf(component); !found.leftOut.contains(uid))
                found.leftOut.append(uid);
        }
    }

    for (std::size_t index = 0; index < components.size(); ++index) {
        const Event& event = events[index];
        const bool allDay = event.start && i_cal_time_is_date(event.start.get());
        for (const qint64 at : event.starts) {
            // Ends the whole result, not just this event: components later in the list then get no
            // occurrences.
            if (found.occurrences.size() >= std::size_t(limits.total))
                return found;
            const QDateTime begins = momentAt(at, event.start.get());
            // Whole days are added to dates because a local day may last 23 or 25 hours: 82800 s /
            // 86400 rounds to 1 day, so the end falls on local midnight again. Timed events add
            // elapsed seconds.
            found.occurrences.push_back({components[index], begins,
                                         allDay ? begins.addDays(qRound64(double(event.length) / 86400.0))
                                                : begins.addSecs(event.length),
                                         allDay});
        }
    }
    return found;
}

} // namespace vimsel::platform
