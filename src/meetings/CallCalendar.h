#pragma once

#include "meetings/api/CalendarEventBrief.h"
#include "platform/Calendar.h"

#include <QDateTime>
#include <QList>
#include <QStringList>

#include <QCoroTask>

#include <functional>
#include <optional>

namespace vimsel {

class Store;

// The detector's calendar reads: the event under way that names a call,
// its attendees, and the rest of today's timed events. Each is allowed only
// while "useCalendar" is on and a calendar can be read; otherwise none or
// an empty list. Never asks for access. Called on the main thread; the
// calendar is read off it, within its read limit.
class CallCalendar {
public:
    CallCalendar(Store& store, platform::Calendar& calendar, std::function<QDateTime()> now = {});

    // Not all-day, starting within 10 minutes and not ended; the one with
    // the most attendees.
    QCoro::Task<std::optional<platform::Calendar::Event>> currentEvent() const;
    // Its attendees' names, unnamed ones left out.
    QCoro::Task<QStringList> currentAttendees() const;
    // From now until 23:59 today, earliest first, at most `limit`.
    QCoro::Task<QList<CalendarEventBrief>> todaysEvents(int limit) const;

private:
    bool allowed() const;
    QDateTime now() const;

    Store& m_store;
    platform::Calendar& m_calendar;
    std::function<QDateTime()> m_now;
};

} // namespace vimsel
