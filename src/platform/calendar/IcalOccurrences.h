#pragma once

#include <QDateTime>

// The calendar library builds on the same interface of libical.
#ifndef LIBICAL_GLIB_UNSTABLE_API
#define LIBICAL_GLIB_UNSTABLE_API 1
#endif
#include <libical-glib/libical-glib.h>

#include <functional>
#include <vector>

namespace vimsel::platform {

// The occurrences of one calendar's events in a window, expanded here
// rather than by the calendar service: a rule is entered at the window
// (never walked from a start decades back), and every event and the whole
// list are capped, so that no event, however it recurs, makes a read long.
class IcalOccurrences {
public:
    struct Occurrence {
        // The event, or the detached instance that replaces one occurrence.
        ICalComponent* component = nullptr;
        QDateTime start;
        QDateTime end;
        bool allDay = false;
    };

    struct Limits {
        // Occurrences kept of one event: the earliest ones in the window.
        int perEvent = 100;
        int total = 10'000;
        // Rule steps taken for one event before it is given up (a rule
        // with a count cannot be entered at the window and is walked from
        // its start).
        int steps = 100'000;
    };

    // The time zone a TZID names; null when unknown (the time is then read
    // as local time).
    using ZoneLookup = std::function<ICalTimezone*(const char* tzid)>;

    // The occurrences of `components` (events and detached instances of the
    // same calendar) that overlap [from, to): for each event in the order
    // given, its occurrences earliest first.
    static std::vector<Occurrence> between(const std::vector<ICalComponent*>& components, const QDateTime& from,
                                           const QDateTime& to, const ZoneLookup& zones, Limits limits);
    static std::vector<Occurrence> between(const std::vector<ICalComponent*>& components, const QDateTime& from,
                                           const QDateTime& to, const ZoneLookup& zones)
    {
        return between(components, from, to, zones, Limits());
    }

    // An iCalendar time as a moment: dates at local midnight, floating
    // times in local time.
    static QDateTime momentOf(ICalTime* time);
};

} // namespace vimsel::platform
