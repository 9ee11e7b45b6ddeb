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

QCoro::Task<std::optional<platform::Calendar::Event>> CallCalendar::currentEvent() const
{
    if (!allowed())
        co_return std::nullopt;
    const QDateTime at = now();
    QCoro::Task<QList<platform::Calendar::Event>> reading = m_calendar.events(at.addSecs(-900), at.addSecs(900));
    const QList<platform::Calendar::Event> events = co_await std::move(reading);
    QList<platform::Calendar::Event> kept;
    for (const platform::Calendar::Event& event : events) {
        if (!event.allDay && event.start <= at.addSecs(600) && event.end > at)
            kept.append(event);
    }
    std::stable_sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) {
        return a.attendees.value_or(QList<platform::Calendar::Attendee>()).size()
            > b.attendees.value_or(QList<platform::Calendar::Attendee>()).size();
    });
    if (kept.isEmpty())
        co_return std::nullopt;
    co_return kept.first();
}

QCoro::Task<QStringList> CallCalendar::currentAttendees() const
{
    QCoro::Task<std::optional<platform::Calendar::Event>> reading = currentEvent();
    const std::optional<platform::Calendar::Event> event = co_await std::move(reading);
    QStringList names;
    if (!event || !event->attendees)
        co_return names;
    for (const platform::Calendar::Attendee& attendee : *event->attendees) {
        if (!attendee.name.isEmpty())
            names.append(attendee.name);
    }
    co_return names;
}

QCoro::Task<QList<CalendarEventBrief>> CallCalendar::todaysEvents(int limit) const
{
    if (!allowed() || limit <= 0)
        co_return QList<CalendarEventBrief>();
    const QDateTime at = now().toLocalTime();
    const QDateTime end(at.date(), QTime(23, 59), Qt::LocalTime);
    if (!end.isValid() || end <= at)
        co_return QList<CalendarEventBrief>();
    QCoro::Task<QList<platform::Calendar::Event>> reading = m_calendar.events(at, end);
    const QList<platform::Calendar::Event> events = co_await std::move(reading);
    QList<platform::Calendar::Event> timed;
    for (const platform::Calendar::Event& event : events) {
        if (!event.allDay)
            timed.append(event);
    }
    std::stable_sort(timed.begin(), timed.end(), [](const auto& a, const auto& b) { return a.start < b.start; });
    QList<CalendarEventBrief> briefs;
    for (const platform::Calendar::Event& event : timed.mid(0, limit))
        briefs.append({event.title.value_or(QStringLiteral("Event")), event.start});
    co_return briefs;
}

} // namespace vimsel
