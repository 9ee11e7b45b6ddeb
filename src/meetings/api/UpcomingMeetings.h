#pragma once

#include "meetings/api/UpcomingMeeting.h"

#include <QList>

namespace vimsel {

// The calendar's meetings ahead. Main thread.
class UpcomingMeetings {
public:
    virtual ~UpcomingMeetings() = default;
    // The meetings starting within the next `within` seconds (at most 31
    // days), earliest first, at most 100; empty while the calendar cannot be
    // read. Never asks for access; blocks for at most half a second per
    // calendar.
    virtual QList<UpcomingMeeting> upcomingMeetings(double within) = 0;
};

} // namespace vimsel
