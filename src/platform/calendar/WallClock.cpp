/*
 * Converts an event's times between its own clock and moments. The constructor settles which of
 * three kinds of clock it is, and offsetAt() gets that clock's offset at a moment from libical or
 * Qt. Wall time has no such direct lookup, so offsetOfWall() tries the offsets found around it and
 * momentAt() keeps the results in two hashes. momentAt() therefore changes the object, and threads
 * sharing one would need a lock.
 */
#include "platform/calendar/WallClock.h"

#include <QDate>
#include <QDateTime>

#include <algorithm>
#include <memory>
#include <optional>

namespace vimsel::platform {

namespace {

constexpr qint64 daySeconds = 86400;
constexpr qint64 epochJulianDay = 2440588;

struct Unref {
    void operator()(gpointer object) const
    {
        if (object)
            g_object_unref(object);
    }
};

// Rounds down where C++ division rounds towards zero: wall second -1, the last of 1969, falls in
// day -1, not in day 0.
qint64 floorDiv(qint64 a, qint64 b)
{
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

} // namespace

// Dates and floating times keep the defaults, local with a null zone. The zone pointer is stored
// without taking a reference, so the zone has to outlive the clock.
WallClock::WallClock(ICalTime* time)
{
    if (i_cal_time_is_date(time))
        return;
    // A time in UTC names UTC as its zone too.
    if (i_cal_time_is_utc(time)) {
        m_kind = Kind::utc;
    } else if (ICalTimezone* zone = i_cal_time_get_timezone(time)) {
        m_kind = Kind::zone;
        m_zone = zone;
    }
}

qint64 WallClock::wallOf(ICalTime* time)
{
    const qint64 day = QDate(i_cal_time_get_year(time), i_cal_time_get_month(time), i_cal_time_get_day(time)).toJulianDay()
        - epochJulianDay;
    if (i_cal_time_is_date(time))
        return day * daySeconds;
    return day * daySeconds + i_cal_time_get_hour(time) * 3600 + i_cal_time_get_minute(time) * 60
        + i_cal_time_get_second(time);
}

QByteArray WallClock::nameOf(ICalTime* time)
{
    const WallClock clock(time);
    switch (clock.m_kind) {
    case Kind::utc:
        return QByteArrayLiteral("UTC");
    case Kind::zone:
        return QByteArray("TZID:") + i_cal_timezone_get_tzid(clock.m_zone);
    case Kind::local:
        break;
    }
    return QByteArrayLiteral("local");
}

qint64 WallClock::offsetAt(qint64 moment) const
{
    switch (m_kind) {
    case Kind::utc:
        return 0;
    case Kind::zone: {
        const std::unique_ptr<ICalTime, Unref> time(
            i_cal_time_new_from_timet_with_zone(time_t(moment), FALSE, i_cal_timezone_get_utc_timezone()));
        i_cal_time_convert_to_zone_inplace(time.get(), m_zone);
        return wallOf(time.get()) - moment;
    }
    case Kind::local:
        return QDateTime::fromSecsSinceEpoch(moment).offsetFromUtc();
    }
    return 0;
}

qint64 WallClock::wallAt(qint64 moment) const
{
    return moment + offsetAt(moment);
}

std::pair<qint64, qint64> WallClock::wallBetween(qint64 from, qint64 to) const
{
    if (m_kind == Kind::utc)
        return {from, to};
    const auto offsets = [this](qint64 moment) {
        return std::minmax({offsetAt(moment - 2 * daySeconds), offsetAt(moment), offsetAt(moment + 2 * daySeconds)});
    };
    return {from + offsets(from).first, to + offsets(to).second};
}

// A change of offset happens at most once within a day of a wall time:
// the offsets a day before and after are the two it can be read with.
qint64 WallClock::offsetOfWall(qint64 wall) const
{
    // With a change from +1 h to +2 h at 02:00, wall 02:30 fits neither: less 1 h it is 01:30 UTC,
    // already at +2 h, and less 2 h it is 00:30 UTC, still at +1 h. The offset before is then
    // used.
    const qint64 before = offsetAt(wall - daySeconds);
    const qint64 after = offsetAt(wall + daySeconds);
    const bool readBefore = offsetAt(wall - before) == before;
    const bool readAfter = offsetAt(wall - after) == after;
    // Both fit when the clock goes back; the larger offset gives the earlier moment.
    if (readBefore && readAfter)
        return std::max(before, after);
    if (readAfter)
        return after;
    return before;
}

qint64 WallClock::momentAt(qint64 wall)
{
    if (m_kind == Kind::utc)
        return wall;
    // Offsets are kept for whole days, or for the hours of a day that
    // changes them, whenever both ends have the same.
    const auto cached = [this, wall](QHash<qint64, qint64>& offsets, qint64 span) -> std::optional<qint64> {
        const qint64 key = floorDiv(wall, span);
        if (const auto known = offsets.constFind(key); known != offsets.constEnd())
            return *known;
        // Wall 90000 has day key 1, tested at 86400 and 172799. A span whose ends differ is not
        // stored, and the caller goes on to a finer step.
        const qint64 first = offsetOfWall(key * span);
        if (first != offsetOfWall(key * span + span - 1))
            return std::nullopt;
        offsets.insert(key, first);
        return first;
    };
    if (const std::optional<qint64> offset = cached(m_dayOffsets, daySeconds))
        return wall - *offset;
    if (const std::optional<qint64> offset = cached(m_hourOffsets, 3600))
        return wall - *offset;
    return wall - offsetOfWall(wall);
}

} // namespace vimsel::platform
