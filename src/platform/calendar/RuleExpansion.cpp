/*
 * Walks a recurrence rule and hands the moments it yields, earliest first, to a callback, as
 * seconds counted from 1970-01-01. The rule is first completed from the start moment, then walked
 * in one of two ways: daily and longer rules build a set of days and times for each period,
 * shorter ones step along an even grid of points. Without a count both ways jump close to the
 * window; with one, earlier occurrences are counted off against it. The walk ends at the window's
 * end, at the count, when the callback returns false or when the time budget is spent.
 */
#include "platform/calendar/RuleExpansion.h"

#include "platform/calendar/ExpansionBudget.h"

#include <algorithm>
#include <utility>

namespace vimsel::platform {

namespace {

using Frequency = RecurrenceRule::Frequency;

constexpr qint64 daySeconds = 86400;

// Rounds down where C++ division rounds toward zero, so that moments before 1970 fall in the right
// day: floorDiv(-1, 86400) is -1, plain division gives 0.
qint64 floorDiv(qint64 a, qint64 b)
{
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

// For a positive b the result lies in 0 to b - 1: floorMod(-3, 7) is 4, where -3 % 7 is -3.
qint64 floorMod(qint64 a, qint64 b)
{
    return a - floorDiv(a, b) * b;
}

// A binary search, so the list must be ascending; completeRule() sorts the rule's lists before the
// walk asks.
bool has(const std::vector<int>& values, int value)
{
    return std::binary_search(values.begin(), values.end(), value);
}

void sortOut(std::vector<int>& values)
{
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
}

bool leap(qint64 year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(qint64 year, int month)
{
    static constexpr int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return lengths[month - 1] + (month == 2 && leap(year) ? 1 : 0);
}

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar.
qint64 dayNumber(qint64 year, int month, int day)
{
    // Years run from March here, which puts 29 February at the very end, where it shifts no other
    // month. January and February thus belong to the year before.
    year -= month <= 2;
    const qint64 era = floorDiv(year, 400);
    const qint64 yearOfEra = year - era * 400;
    // The days before a month, counted from March as 0, are (153 * m + 2) / 5: 31 for April, 61
    // for May.
    const qint64 dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const qint64 dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // An era of 400 years has 146097 days, and 719468 moves the zero to 1970-01-01: that date
    // gives 4 * 146097 + 135080 - 719468 = 0.
    return era * 146097 + dayOfEra - 719468;
}

int weekdayOf(qint64 number)
{
    // 1970-01-01 was a Thursday.
    return int(floorMod(number + 3, 7)) + 1;
}

// One day, as the rule's parts see it.
struct Day {
    qint64 number = 0;
    qint64 year = 0;
    int month = 1;
    int day = 1;
    int weekday = 1;
    int yearDay = 1;
    int yearLength = 365;
    int monthLength = 31;

    // The inverse of dayNumber(): finds the era, the year in it and the day of a year begun in
    // March, then turns these back into calendar year and month. The lengths of month and year are
    // kept for values counted from the end.
    static Day of(qint64 number)
    {
        const qint64 shifted = number + 719468;
        const qint64 era = floorDiv(shifted, 146097);
        const qint64 dayOfEra = shifted - era * 146097;
        // Takes out the leap days passed so far before dividing by 365; otherwise late days of an
        // era would slip into the next year.
        const qint64 yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
        const qint64 dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
        const qint64 monthIndex = (5 * dayOfYear + 2) / 153;
        Day found;
        found.number = number;
        found.day = int(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
        found.month = int(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
        found.year = yearOfEra + era * 400 + (found.month <= 2);
        found.weekday = weekdayOf(number);
        found.yearDay = int(number - dayNumber(found.year, 1, 1)) + 1;
        found.yearLength = leap(found.year) ? 366 : 365;
        found.monthLength = daysInMonth(found.year, found.month);
        return found;
    }
};

// The places of `positions` (1 the first, -1 the last) in a set of `size`,
// in order.
std::vector<qint64> placesOf(const std::vector<int>& positions, qint64 size)
{
    std::vector<qint64> places;
    for (const int position : positions) {
        // In a set of 5, position 2 gives place 1 and -1 gives place 4. Position -6 falls before
        // the set and 0 lands on its size, so both are dropped.
        const qint64 place = position > 0 ? position - 1 : size + position;
        if (place >= 0 && place < size)
            places.push_back(place);
    }
    std::sort(places.begin(), places.end());
    // In a set of one, 1 and -1 name the same place, which must be offered and counted once.
    places.erase(std::unique(places.begin(), places.end()), places.end());
    return places;
}

// The occurrences a period of a daily or longer rule offers, in order:
// every chosen day at every time of day, or the places BYSETPOS picks.
class PeriodSet {
public:
    // Keeps references to the days and times, so both must outlive the set. Both must also be
    // ascending, because firstFrom() searches by order.
    PeriodSet(const std::vector<qint64>& days, const std::vector<int>& times, const std::vector<int>& positions)
        : m_days(days)
        , m_times(times)
        , m_all(qint64(days.size()) * qint64(times.size()))
    {
        if (!positions.empty()) {
            m_places = placesOf(positions, m_all);
            m_picked = true;
        }
    }

    qint64 size() const { return m_picked ? qint64(m_places.size()) : m_all; }

    qint64 at(qint64 index) const
    {
        const qint64 place = m_picked ? m_places[std::size_t(index)] : index;
        const auto perDay = qint64(m_times.size());
        // With three times a day, place 7 is the time at index 1 of the day at index 2.
        return m_days[std::size_t(place / perDay)] * daySeconds + m_times[std::size_t(place % perDay)];
    }

    // The index of the first occurrence at or after `moment`.
    qint64 firstFrom(qint64 moment) const
    {
        // Halving finds the index without listing the set; the result is size() when every
        // occurrence is earlier.
        qint64 low = 0;
        qint64 high = size();
        while (low < high) {
            const qint64 middle = low + (high - low) / 2;
            if (at(middle) < moment)
                low = middle + 1;
            else
                high = middle;
        }
        return low;
    }

private:
    const std::vector<qint64>& m_days;
    const std::vector<int>& m_times;
    qint64 m_all;
    std::vector<qint64> m_places;
    bool m_picked = false;
};

// One run over one rule. It owns a copy of the rule, which completeRule() rewrites, but only
// refers to the budget and the callback, so it must not outlive them.
class Walk {
public:
    Walk(const RecurrenceRule& rule, qint64 start, qint64 from, qint64 to, ExpansionBudget& budget,
         const std::function<bool(qint64)>& take)
        : m_rule(rule)
        , m_start(start)
        , m_from(from)
        , m_to(to)
        , m_budget(budget)
        , m_take(take)
        , m_left(rule.count)
    {
        completeRule();
    }

    bool run()
    {
        // Relies on the order of the Frequency values: daily and all after it go by periods.
        if (m_rule.frequency >= Frequency::daily)
            walkPeriods();
        else
            walkGrid();
        // False only for a spent budget; reaching the count or a callback that stops the walk
        // still gives true.
        return !m_overBudget;
    }

private:
    bool counted() const { return m_rule.count > 0; }

    bool outOfTime()
    {
        // Once set, the flag stays set, so nested loops can unwind and run() still knows why they
        // stopped.
        if (m_budget.spent())
            m_overBudget = true;
        return m_overBudget;
    }

    // Parts left out take the start's values, as iCalendar says.
    void completeRule()
    {
        RecurrenceRule& rule = m_rule;
        const Day first = Day::of(floorDiv(m_start, daySeconds));
        const qint64 time = floorMod(m_start, daySeconds);
        const int hour = int(time / 3600);
        const int minute = int(time / 60 % 60);
        const int second = int(time % 60);
        // Only a monthly or yearly rule has an nth weekday; elsewhere it is
        // any such weekday.
        if (rule.frequency != Frequency::monthly && rule.frequency != Frequency::yearly) {
            for (const RecurrenceRule::NthWeekday& nth : rule.nthWeekdays)
                rule.weekdays.push_back(nth.weekday);
            rule.nthWeekdays.clear();
        }
        if (rule.weekNumbers.empty() && rule.yearDays.empty() && rule.monthDays.empty() && rule.weekdays.empty()
            && rule.nthWeekdays.empty()) {
            // A yearly rule started on 29 February gets month 2 and day 29 and so occurs in leap
            // years only; a monthly one started on the 31st skips the shorter months.
            if (rule.frequency == Frequency::yearly) {
                if (rule.months.empty())
                    rule.months = {first.month};
                rule.monthDays = {first.day};
            } else if (rule.frequency == Frequency::monthly) {
                rule.monthDays = {first.day};
            } else if (rule.frequency == Frequency::weekly) {
                rule.weekdays = {first.weekday};
            }
        }
        // has() needs sorted lists, and a duplicate time would be given and counted twice. This
        // must follow the steps above, which still add values.
        for (std::vector<int>* part : {&rule.seconds, &rule.minutes, &rule.hours, &rule.weekdays, &rule.monthDays,
                                       &rule.yearDays, &rule.weekNumbers, &rule.months, &rule.setPositions})
            sortOut(*part);
        m_dayFiltered = !rule.months.empty() || !rule.weekNumbers.empty() || !rule.yearDays.empty()
            || !rule.monthDays.empty() || !rule.weekdays.empty() || !rule.nthWeekdays.empty();
        // A yearly rule that names months counts its nth weekdays within the month, otherwise
        // within the year.
        m_nthInMonth = rule.frequency == Frequency::monthly || !rule.months.empty();
        // The first day from 1970-01-01 on that is a week start: for Monday floorMod(-3, 7) is 4,
        // which is 1970-01-05.
        m_weekAnchor = floorMod(rule.weekStart - 4, 7);

        // The start's time fills in only where times are generated. The limits below take the
        // rule's own lists, in which an empty one allows every value.
        const std::vector<int> hours = rule.hours.empty() ? std::vector<int>{hour} : rule.hours;
        const std::vector<int> minutes = rule.minutes.empty() ? std::vector<int>{minute} : rule.minutes;
        const std::vector<int> seconds = rule.seconds.empty() ? std::vector<int>{second} : rule.seconds;
        switch (rule.frequency) {
        case Frequency::secondly:
            m_unit = 1;
            m_offsets = {0};
            m_hourLimit = rule.hours;
            m_minuteLimit = rule.minutes;
            m_secondLimit = rule.seconds;
            break;
        case Frequency::minutely:
            m_unit = 60;
            m_offsets = seconds;
            m_hourLimit = rule.hours;
            m_minuteLimit = rule.minutes;
            break;
        case Frequency::hourly:
            m_unit = 3600;
            // Minutes 0 and 30 with second 15 give the offsets 15 and 1815, ascending because both
            // lists are sorted.
            for (const int each : minutes) {
                for (const int within : seconds)
                    m_offsets.push_back(each * 60 + within);
            }
            m_hourLimit = rule.hours;
            break;
        default:
            for (const int each : hours) {
                for (const int inHour : minutes) {
                    for (const int within : seconds)
                        m_times.push_back(each * 3600 + inHour * 60 + within);
                }
            }
            break;
        }
        // A limit that allows every value limits nothing.
        if (m_hourLimit.size() == 24)
            m_hourLimit.clear();
        if (m_minuteLimit.size() == 60)
            m_minuteLimit.clear();
        if (m_secondLimit.size() == 60)
            m_secondLimit.clear();
        // Every point has the same offsets, so the positions are applied once, here. Offsets 0 and
        // 1800 with position -1 leave 1800; if no position fits, none are left and walkGrid()
        // gives nothing.
        if (m_unit > 0 && !rule.setPositions.empty()) {
            std::vector<int> picked;
            for (const qint64 place : placesOf(rule.setPositions, qint64(m_offsets.size())))
                picked.push_back(m_offsets[std::size_t(place)]);
            m_offsets = std::move(picked);
        }
    }

    qint64 weekOneStart(qint64 year) const
    {
        const qint64 newYear = dayNumber(year, 1, 1);
        // Days from the week's start to 1 January. Up to 3 leave four or more days in the new
        // year. With weeks from Monday, Friday 2021-01-01 gives 4, so week 1 starts on 4 January.
        const qint64 into = floorMod(weekdayOf(newYear) - m_rule.weekStart, 7);
        return into <= 3 ? newYear - into : newYear + 7 - into;
    }

    // Week 1 is the first week (from the week start) with four days or
    // more in its year.
    bool inWeeks(const Day& day) const
    {
        qint64 weekYear = day.year;
        qint64 weekOne = weekOneStart(weekYear);
        qint64 nextWeekOne = weekOneStart(weekYear + 1);
        // Days around New Year can belong to a week of the neighbouring year: 2021-01-01 lies
        // before 4 January and falls in week 53 of 2020.
        if (day.number < weekOne) {
            nextWeekOne = weekOne;
            weekOne = weekOneStart(--weekYear);
        } else if (day.number >= nextWeekOne) {
            weekOne = nextWeekOne;
            nextWeekOne = weekOneStart(++weekYear + 1);
        }
        const int week = int((day.number - weekOne) / 7) + 1;
        const int weeks = int((nextWeekOne - weekOne) / 7);
        // The second test counts the same week from the end: week 53 of 53 is also -1.
        return has(m_rule.weekNumbers, week) || has(m_rule.weekNumbers, week - weeks - 1);
    }

    bool isNthWeekday(const Day& day) const
    {
        const int into = m_nthInMonth ? day.day : day.yearDay;
        const int length = m_nthInMonth ? day.monthLength : day.yearLength;
        // Day 24 of 31 is the 4th of its weekday from the start and, as (31 - 24) / 7 + 1 is 2,
        // the 2nd from the end, written -2.
        const int fromStart = (into - 1) / 7 + 1;
        const int fromEnd = -((length - into) / 7 + 1);
        return std::any_of(m_rule.nthWeekdays.begin(), m_rule.nthWeekdays.end(), [&](const auto& nth) {
            return nth.weekday == day.weekday && (nth.nth == fromStart || nth.nth == fromEnd);
        });
    }

    // All parts given must hold, except that plain and nth weekdays are alternatives. Subtracting
    // the length and 1 gives the value from the end: 31 December is year day 365 - 365 - 1 = -1.
    bool dayMatches(const Day& day) const
    {
        const RecurrenceRule& rule = m_rule;
        if (!rule.months.empty() && !has(rule.months, day.month))
            return false;
        if (!rule.weekNumbers.empty() && !inWeeks(day))
            return false;
        if (!rule.yearDays.empty() && !has(rule.yearDays, day.yearDay)
            && !has(rule.yearDays, day.yearDay - day.yearLength - 1))
            return false;
        if (!rule.monthDays.empty() && !has(rule.monthDays, day.day) && !has(rule.monthDays, day.day - day.monthLength - 1))
            return false;
        if (!rule.weekdays.empty() || !rule.nthWeekdays.empty())
            return has(rule.weekdays, day.weekday) || isNthWeekday(day);
        return true;
    }

    // Counts an occurrence given, or refuses one past the count.
    bool give(qint64 moment)
    {
        if (counted()) {
            if (m_left == 0)
                return false;
            --m_left;
        }
        // The last counted occurrence is still handed over, but false comes back at once, so the
        // walk does not search on for another.
        return m_take(moment) && (!counted() || m_left > 0);
    }

    // Counts occurrences passed over; false once the count is used up.
    bool passOver(qint64 occurrences)
    {
        // Only for rules with a count, since without one m_left is 0 and the result would be
        // false. The minimum keeps m_left from going negative.
        m_left -= std::min(m_left, occurrences);
        return m_left > 0;
    }

    // Daily, weekly, monthly and yearly rules, period by period.
    qint64 periodOf(const Day& day) const
    {
        // Numbers the periods without gaps, so that adding the interval moves on by that many
        // days, weeks, months or years. daysOf() turns a number back into its days, the end
        // excluded.
        switch (m_rule.frequency) {
        case Frequency::weekly:
            return floorDiv(day.number - m_weekAnchor, 7);
        case Frequency::monthly:
            return day.year * 12 + day.month - 1;
        case Frequency::yearly:
            return day.year;
        default:
            return day.number;
        }
    }

    std::pair<qint64, qint64> daysOf(qint64 period) const
    {
        switch (m_rule.frequency) {
        case Frequency::weekly:
            return {m_weekAnchor + 7 * period, m_weekAnchor + 7 * period + 7};
        case Frequency::monthly: {
            const qint64 year = floorDiv(period, 12);
            const int month = int(floorMod(period, 12)) + 1;
            const qint64 first = dayNumber(year, month, 1);
            return {first, first + daysInMonth(year, month)};
        }
        case Frequency::yearly:
            return {dayNumber(period, 1, 1), dayNumber(period + 1, 1, 1)};
        default:
            return {period, period + 1};
        }
    }

    void walkPeriods()
    {
        const qint64 first = periodOf(Day::of(floorDiv(m_start, daySeconds)));
        qint64 period = first;
        // Without a count the walk starts at the window, on the rule's grid.
        if (!counted()) {
            const qint64 entry = periodOf(Day::of(floorDiv(m_from, daySeconds)));
            // Rounds down to a period the interval reaches: with every 2nd from 100, a window
            // entered at 105 starts the walk at 104. Leaving this grid would shift the occurrences
            // that follow.
            if (entry > first)
                period = first + (entry - first) / m_rule.interval * m_rule.interval;
        }
        std::vector<qint64> days;
        for (;; period += m_rule.interval) {
            const auto [begin, end] = daysOf(period);
            // Tested before any day is looked at, so a rule that matches no day, such as 30
            // February, still ends.
            if (begin * daySeconds >= m_to || outOfTime())
                return;
            days.clear();
            for (qint64 number = begin; number < end; ++number) {
                if (dayMatches(Day::of(number)))
                    days.push_back(number);
            }
            if (days.empty())
                continue;
            const PeriodSet set(days, m_times, m_rule.setPositions);
            // The set covers the whole period, even days before the start, so that BYSETPOS counts
            // from the period's beginning. What precedes the start is cut off here and uses up
            // none of the count.
            const qint64 fromStart = set.firstFrom(m_start);
            const qint64 listed = std::max(fromStart, set.firstFrom(m_from));
            if (counted() && !passOver(listed - fromStart))
                return;
            for (qint64 index = listed; index < set.size(); ++index) {
                const qint64 moment = set.at(index);
                if (moment >= m_to || !give(moment) || outOfTime())
                    return;
            }
        }
    }

    // Hourly, minutely and secondly rules: points of a grid from the
    // start, each with the same offsets in it.
    qint64 origin() const { return floorDiv(m_start, m_unit) * m_unit; }
    qint64 step() const { return qint64(m_rule.interval) * m_unit; }

    qint64 firstPointFrom(qint64 moment) const
    {
        // Rounds up to the grid, never to before its origin: with origin 0 and step 7200, moment
        // 7201 gives 14400.
        const qint64 after = std::max<qint64>(0, moment - origin());
        return origin() + (after + step() - 1) / step() * step();
    }

    qint64 pointsIn(qint64 from, qint64 to) const
    {
        const qint64 first = firstPointFrom(from);
        // The end is excluded, hence to - 1: from 0 with step 3600 there are 7199 / 3600 + 1 = 2
        // points before 7200.
        return first >= to ? 0 : (to - 1 - first) / step() + 1;
    }

    bool timeLimited() const { return !m_hourLimit.empty() || !m_minuteLimit.empty() || !m_secondLimit.empty(); }

    // Calls `each(from, to)` for the runs of [from, to), inside one day,
    // whose hours, minutes and seconds the limits allow, in order; stops
    // when it returns false.
    template <typename Each>
    bool eachAllowed(qint64 from, qint64 to, Each each)
    {
        if (!timeLimited())
            return each(from, to);
        const qint64 dayStart = floorDiv(from, daySeconds) * daySeconds;
        // Visits the values from low to high, both included, that the limit allows; an empty limit
        // allows them all.
        const auto within = [](const std::vector<int>& limit, qint64 low, qint64 high, auto visit) {
            if (limit.empty()) {
                for (qint64 value = low; value <= high; ++value) {
                    if (!visit(int(value)))
                        return false;
                }
                return true;
            }
            for (const int value : limit) {
                if (value >= low && value <= high && !visit(value))
                    return false;
            }
            return true;
        };
        return within(m_hourLimit, (from - dayStart) / 3600, (to - 1 - dayStart) / 3600, [&](int hour) {
            const qint64 hourStart = dayStart + hour * 3600;
            const qint64 low = std::max(from, hourStart);
            const qint64 high = std::min(to, hourStart + 3600);
            // False from eachAllowed() can therefore mean a spent budget as well as a callback
            // that stopped.
            if (outOfTime())
                return false;
            // Handing over the hour as one run lets pointsIn() count it by division.
            if (m_minuteLimit.empty() && m_secondLimit.empty())
                return each(low, high);
            return within(m_minuteLimit, (low - hourStart) / 60, (high - 1 - hourStart) / 60, [&](int minute) {
                const qint64 minuteStart = hourStart + minute * 60;
                const qint64 inLow = std::max(low, minuteStart);
                const qint64 inHigh = std::min(high, minuteStart + 60);
                if (m_secondLimit.empty())
                    return each(inLow, inHigh);
                return within(m_secondLimit, inLow - minuteStart, inHigh - 1 - minuteStart, [&](int second) {
                    return each(minuteStart + second, minuteStart + second + 1);
                });
            });
        });
    }

    bool pointAllowed(qint64 point)
    {
        bool allowed = false;
        const Day day = Day::of(floorDiv(point, daySeconds));
        // Tests a run of one second: the callback is reached only if the limits let the point
        // through.
        if (dayMatches(day))
            eachAllowed(point, point + 1, [&](qint64, qint64) { return !(allowed = true); });
        return allowed;
    }

    // The grid's points in [from, to) on days and at times the rule allows.
    bool countPoints(qint64 from, qint64 to, qint64& points)
    {
        // With nothing to filter, one division counts the whole stretch, however far back the
        // start lies.
        if (!m_dayFiltered && !timeLimited()) {
            points = pointsIn(from, to);
            return true;
        }
        for (qint64 number = floorDiv(from, daySeconds); number * daySeconds < to; ++number) {
            if (outOfTime())
                return false;
            // On the 10th of an excluded month of 31 days, number goes up by 21 to the last day,
            // and the loop's own step moves to the 1st.
            if (const Day day = Day::of(number); !dayMatches(day)) {
                // A month the rule leaves out is passed over whole.
                if (!m_rule.months.empty() && !has(m_rule.months, day.month))
                    number += day.monthLength - day.day;
                continue;
            }
            const qint64 low = std::max(from, number * daySeconds);
            const qint64 high = std::min(to, (number + 1) * daySeconds);
            if (!eachAllowed(low, high, [&](qint64 runFrom, qint64 runTo) {
                    points += pointsIn(runFrom, runTo);
                    return true;
                }))
                return false;
        }
        return true;
    }

    // False ends the whole walk, not just this run.
    bool listRun(qint64 from, qint64 to)
    {
        for (qint64 point = firstPointFrom(from); point < to; point += step()) {
            for (const int offset : m_offsets) {
                const qint64 moment = point + offset;
                // The origin is the start rounded down to the unit, so its first offsets can lie
                // before the start.
                if (moment < m_start)
                    continue;
                if (moment >= m_to || !give(moment))
                    return false;
            }
            if (outOfTime())
                return false;
        }
        return true;
    }

    void walkGrid()
    {
        if (m_offsets.empty())
            return;
        // Points before the cut are counted, the rest listed.
        const qint64 cut = std::max(origin(), m_from - m_unit);
        if (counted()) {
            qint64 points = 0;
            if (!countPoints(origin(), cut, points))
                return;
            qint64 before = points * qint64(m_offsets.size());
            // Points were counted with all their offsets. An hourly rule from 10:30 with minutes 0
            // and 30 has its origin at 10:00, whose first offset precedes the start and must not
            // use up the count. If the cut is the origin itself, that point was not counted.
            if (cut > origin() && pointAllowed(origin()))
                before -= std::count_if(m_offsets.begin(), m_offsets.end(),
                                        [this](int offset) { return origin() + offset < m_start; });
            if (!passOver(before))
                return;
        }
        // The cut need not lie on the grid, because listRun() moves each run to its first grid
        // point.
        for (qint64 number = floorDiv(cut, daySeconds); number * daySeconds < m_to; ++number) {
            if (outOfTime())
                return;
            if (!dayMatches(Day::of(number)))
                continue;
            const qint64 low = std::max(cut, number * daySeconds);
            const qint64 high = std::min(m_to, (number + 1) * daySeconds);
            if (!eachAllowed(low, high, [this](qint64 runFrom, qint64 runTo) { return listRun(runFrom, runTo); }))
                return;
        }
    }

    RecurrenceRule m_rule;
    const qint64 m_start;
    const qint64 m_from;
    const qint64 m_to;
    ExpansionBudget& m_budget;
    const std::function<bool(qint64)>& m_take;
    // What the count still allows; it has a meaning only when counted() is true.
    long long m_left;
    bool m_overBudget = false;

    bool m_dayFiltered = false;
    bool m_nthInMonth = false;
    qint64 m_weekAnchor = 0;
    // Daily and longer: the times of each chosen day.
    std::vector<int> m_times;
    // Shorter: the grid's unit in seconds, the offsets in each point, and
    // the hours, minutes and seconds points must fall on.
    qint64 m_unit = 0;
    std::vector<int> m_offsets;
    std::vector<int> m_hourLimit;
    std::vector<int> m_minuteLimit;
    std::vector<int> m_secondLimit;
};

} // namespace

bool RuleExpansion::expand(const RecurrenceRule& rule, qint64 start, qint64 from, qint64 to, ExpansionBudget& budget,
                           const std::function<bool(qint64)>& take)
{
    // An interval below 1 would never move the walk forward, and 0 would divide by zero. Such a
    // rule, like an empty window, gives nothing and counts as complete.
    if (rule.interval < 1 || from >= to)
        return true;
    return Walk(rule, start, from, to, budget, take).run();
}

} // namespace vimsel::platform
