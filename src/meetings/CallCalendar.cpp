#include "meetings/CallCalendar.h"

#include "store/Store.h"

#include <algorithm>

namespace vimsel {

CallCalendar::CallCalendar(Store& store, platform::Calendar& calendar, std::function<QDateTime()> now)
    : m_store(store)
    , m_calendar(calendar)
    , m_now(std::move(now))
{
}

QDateTime CallCalendar::now() const
{
    return m_now ? m_now() : QDateTime::currentDateTime();
}

bool CallCalendar::allowed() const
{
    return m_store.settings().useCalendar && m_calendar.canRead();
}

std::optional<platform::Calendar::Event> CallCalendar::currentEvent() const
{
    if (!allowed())
        return std::nullopt;
    const QDateTime at = now();
    QList<platform::Calendar::Event> kept;
    for (const platform::Calendar::Event& event : m_calendar.events(at.addSecs(-900), at.addSecs(900))) {
        if (!event.allDay && event.start <= at.addSecs(600) && event.end > at)
            kept.append(event);
    }
    std::stable_sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) {
        return a.attendees.value_or(QList<platform::Calendar::Attendee>()).size()
            > b.attendees.value_or(QList<platform::Calendar::Attendee>()).size();
    });
    if (kept.isEmpty())
        return std::nullopt;
    return kept.first();
}

QStringList CallCalendar::currentAttendees() const
{
    const std::optional<platform::Calendar::Event> event = currentEvent();
    QStringList names;
    if (!event || !event->attendees)
        return names;
    for (const platform::Calendar::Attendee& attendee : *event->attendees) {
        if (!attendee.name.isEmpty())
            names.append(attendee.name);
    }
    return names;
}

QList<CalendarEventBrief> CallCalendar::todaysEvents(int limit) const
{
    if (!allowed() || limit <= 0)
        return {};
    const QDateTime at = now().toLocalTime();
    const QDateTime end(at.date(), QTime(23, 59), Qt::LocalTime);
    if (!end.isValid() || end <= at)
        return {};
    QList<platform::Calendar::Event> timed;
    for (const platform::Calendar::Event& event : m_calendar.events(at, end)) {
        if (!event.allDay)
            timed.append(event);
    }
    std::stable_sort(timed.begin(), timed.end(), [](const auto& a, const auto& b) { return a.start < b.start; });
    QList<CalendarEventBrief> briefs;
    for (const platform::Calendar::Event& event : timed.mid(0, limit))
        briefs.append({event.title.value_or(QStringLiteral("Event")), event.start});
    return briefs;
}

} // namespace vimsel
