#pragma once

#include "meetings/api/UpcomingMeeting.h"

#include <QList>
#include <QObject>

#include <QCoroTask>

#include <functional>

namespace vimsel {

// The calendar's meetings ahead. Main thread.
class UpcomingMeetings {
public:
    virtual ~UpcomingMeetings() = default;
    // The meetings starting within the next `within` seconds (at most 31
    // days), earliest first, at most 100; empty while the calendar cannot be
    // read. Never asks for access; read off the main thread, which is
    // resumed within the calendar's read limit.
    virtual QCoro::Task<QList<UpcomingMeeting>> upcomingMeetings(double within) = 0;
    // Calls `changed` on `context`'s thread, while it lives, once the
    // calendars' events changed; a burst of changes may be told once.
    virtual void watchChanges(QObject* context, std::function<void()> changed)
    {
        (void)context;
        (void)changed;
    }
};

} // namespace vimsel
