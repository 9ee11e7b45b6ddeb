#pragma once

#include "meetings/api/UpcomingMeetings.h"
#include "platform/Calendar.h"

#include <QColor>

#include <functional>

namespace vimsel {

class Store;

// The calendar's meetings ahead: timed, not cancelled, not declined, not
// yet started, with their join links, colours and, while "useCalendar" is
// on, the other attendees. Read afresh on every call, off the main thread.
class CalendarMeetings final : public UpcomingMeetings {
public:
    static constexpr double longestWindow = 31 * 86400.0;
    static constexpr int mostMeetings = 100;

    CalendarMeetings(Store& store, platform::Calendar& calendar, std::function<QDateTime()> now = {});

    QCoro::Task<QList<UpcomingMeeting>> upcomingMeetings(double within) override;
    void watchChanges(QObject* context, std::function<void()> changed) override;

    // One occurrence as a meeting.
    static UpcomingMeeting meetingOf(const platform::Calendar::Event& event, bool withAttendees);
    // "#RRGGBB" in sRGB, or none for an invalid colour.
    static std::optional<QString> hexColor(const QColor& color);

private:
    Store& m_store;
    platform::Calendar& m_calendar;
    std::function<QDateTime()> m_now;
};

} // namespace vimsel
