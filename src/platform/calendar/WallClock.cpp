#include "platform/calendar/WallClock.h"

#include <QDate>
#include <QDateTime>

#include <algorithm>
#include <memory>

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

qint64 floorDiv(qint64 a, qint64 b)
{
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

} // namespace

WallClock::WallClock(ICalTime* time)
{
    if (i_cal_time_is_date(time))
        return;
    if (ICalTimezone* zone = i_cal_time_get_timezone(time)) {
        m_kind = Kind::zone;
        m_zone = zone;
    } else if (i_cal_time_is_utc(time)) {
        m_kind = Kind::utc;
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
    const qint64 before = offsetAt(wall - daySeconds);
    const qint64 after = offsetAt(wall + daySeconds);
    const bool readBefore = offsetAt(wall - before) == before;
    const bool readAfter = offsetAt(wall - after) == after;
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
    const qint64 hour = floorDiv(wall, 3600);
    if (const auto known = m_hourOffsets.constFind(hour); known != m_hourOffsets.constEnd())
        return wall - *known;
    const qint64 offset = offsetOfWall(wall);
    if (offsetOfWall(hour * 3600) == offsetOfWall(hour * 3600 + 3599) && offsetOfWall(hour * 3600) == offset)
        m_hourOffsets.insert(hour, offset);
    return wall - offset;
}

} // namespace vimsel::platform
