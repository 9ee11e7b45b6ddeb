#pragma once

#include "platform/calendar/ExpansionLimits.h"

#include <QDateTime>
#include <QStringList>

// The calendar library builds on the same interface of libical.
#ifndef LIBICAL_GLIB_UNSTABLE_API
#define LIBICAL_GLIB_UNSTABLE_API 1
#endif
#include <libical-glib/libical-glib.h>

#include <functional>
#include <vector>

namespace vimsel::platform {

// The occurrences of one calendar's events in a window, expanded here
// rather than by the calendar service: every rule is entered at the window
// (a rule with a count is counted from its start, not listed), and every
// event and the whole read have a budget of time, so that no event,
// however it recurs, makes a read long or hides the others.
class IcalOccurrences {
public:
    struct Occurrence {
        // The event, or the detached instance that replaces one occurrence.
        ICalComponent* component = nullptr;
        QDateTime start;
        QDateTime end;
        bool allDay = false;
    };

    struct Found {
        // For each event in the order given, its occurrences earliest first.
        std::vector<Occurrence> occurrences;
        // The uids of the events left out for want of time, each once.
        QStringList leftOut;
    };

    // The time zone a TZID names; null when unknown (the time is then read
    // as local time).
    using ZoneLookup = std::function<ICalTimezone*(const char* tzid)>;

    // The occurrences of `components` (events and detached instances of the
    // same calendar) that overlap [from, to). Events that do not recur are
    // read first, so that the budget never leaves one of them out.
    static Found between(const std::vector<ICalComponent*>& components, const QDateTime& from, const QDateTime& to,
                         const ZoneLookup& zones, const ExpansionLimits& limits = {});
};

} // namespace vimsel::platform
