#pragma once

// The calendar library builds on the same interface of libical.
#ifndef LIBICAL_GLIB_UNSTABLE_API
#define LIBICAL_GLIB_UNSTABLE_API 1
#endif
#include <libical-glib/libical-glib.h>

#include <QByteArray>
#include <QHash>
#include <QtGlobal>

#include <utility>

namespace vimsel::platform {

// The clock an event's times are read on: its time zone, UTC, or local
// time for floating times and dates. Converts between moments (seconds
// since the epoch) and wall-clock seconds (since 1970-01-01 00:00 on this
// clock, every day 86,400 of them).
class WallClock {
public:
    // The clock `time` is read on.
    explicit WallClock(ICalTime* time);

    // The fields of `time`, as wall-clock seconds.
    static qint64 wallOf(ICalTime* time);
    // The name of the clock `time` is read on: its TZID, "UTC" or "local".
    static QByteArray nameOf(ICalTime* time);

    qint64 wallAt(qint64 moment) const;
    // Wall-clock bounds of the moments [from, to): wide enough for any
    // change of offset within two days of either end.
    std::pair<qint64, qint64> wallBetween(qint64 from, qint64 to) const;
    // A time skipped by a change of offset is read with the offset before
    // the change, a time read twice is the first of the two.
    qint64 momentAt(qint64 wall);

private:
    enum class Kind { utc, zone, local };

    qint64 offsetAt(qint64 moment) const;
    qint64 offsetOfWall(qint64 wall) const;

    Kind m_kind = Kind::local;
    ICalTimezone* m_zone = nullptr;
    // The offsets of whole wall-clock days and hours that hold a single one.
    QHash<qint64, qint64> m_dayOffsets;
    QHash<qint64, qint64> m_hourOffsets;
};

} // namespace vimsel::platform
