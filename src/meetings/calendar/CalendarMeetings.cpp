#include "meetings/calendar/CalendarMeetings.h"

#include "meetings/calendar/ConferenceLinks.h"
#include "store/Store.h"

#include <QColorSpace>

#include <algorithm>
#include <cmath>

namespace vimsel {

namespace {

using Attendee = platform::Calendar::Attendee;

bool declined(const platform::Calendar::Event& event)
{
    if (!event.attendees)
        return false;
    const auto own = std::find_if(event.attendees->begin(), event.attendees->end(),
                                  [](const Attendee& attendee) { return attendee.currentUser; });
    return own != event.attendees->end() && own->participation == Attendee::Participation::declined;
}

// Seconds in the shortest form that reads back exactly, "1700000000.0" for
// a whole number.
QString secondsText(double seconds)
{
    QString text = QString::number(seconds, 'f', QLocale::FloatingPointShortest);
    if (!text.contains(QLatin1Char('.')))
        text += QLatin1String(".0");
    return text;
}

QStringList otherAttendees(const platform::Calendar::Event& event)
{
    QStringList names;
    if (!event.attendees)
        return names;
    for (const Attendee& attendee : event.attendees->mid(0, 50)) {
        const QString name = attendee.name.trimmed();
        if (!attendee.currentUser && !name.isEmpty() && !name.contains(QLatin1Char('@')))
            names.append(name);
    }
    return names;
}

} // namespace

CalendarMeetings::CalendarMeetings(Store& store, platform::Calendar& calendar, std::function<QDateTime()> now)
    : m_store(store)
    , m_calendar(calendar)
    , m_now(std::move(now))
{
}

QCoro::Task<QList<UpcomingMeeting>> CalendarMeetings::upcomingMeetings(double within)
{
    if (!(within > 0) || !m_calendar.canRead())
        co_return QList<UpcomingMeeting>();
    const QDateTime now = m_now ? m_now() : QDateTime::currentDateTime();
    const QDateTime end = now.addMSecs(qint64(std::min(within, longestWindow) * 1000));
    QCoro::Task<QList<platform::Calendar::Event>> reading = m_calendar.events(now, end);
    const QList<platform::Calendar::Event> events = co_await std::move(reading);
    QList<platform::Calendar::Event> listed;
    for (const platform::Calendar::Event& event : events) {
        if (!event.allDay && !event.cancelled && event.start >= now && event.end > now && !declined(event))
            listed.append(event);
    }
    std::stable_sort(listed.begin(), listed.end(), [](const auto& a, const auto& b) { return a.start < b.start; });
    const bool withAttendees = m_store.settings().useCalendar;
    QList<UpcomingMeeting> meetings;
    for (const platform::Calendar::Event& event : listed.mid(0, mostMeetings))
        meetings.append(meetingOf(event, withAttendees));
    co_return meetings;
}

void CalendarMeetings::watchChanges(QObject* context, std::function<void()> changed)
{
    m_calendar.watchChanges(context, std::move(changed));
}

UpcomingMeeting CalendarMeetings::meetingOf(const platform::Calendar::Event& event, bool withAttendees)
{
    UpcomingMeeting meeting;
    meeting.id = event.uid + QLatin1Char('@') + secondsText(double(event.start.toMSecsSinceEpoch()) / 1000.0);
    meeting.title = event.title.value_or(QString()).trimmed();
    if (meeting.title.isEmpty())
        meeting.title = QStringLiteral("Untitled meeting");
    meeting.start = event.start;
    meeting.end = event.end;
    meeting.joinUrl = ConferenceLinks::joinUrl(event);
    if (event.color)
        meeting.calendarColor = hexColor(QColor::fromString(*event.color));
    if (event.location && !event.location->trimmed().isEmpty())
        meeting.location = event.location->trimmed();
    if (withAttendees)
        meeting.attendees = otherAttendees(event);
    return meeting;
}

std::optional<QString> CalendarMeetings::hexColor(const QColor& color)
{
    if (!color.isValid())
        return std::nullopt;
    const QColor rgb = color.toRgb();
    const auto channel = [](float value) { return int(std::round(std::clamp(value, 0.0f, 1.0f) * 255.0f)); };
    return QString::asprintf("#%02X%02X%02X", channel(rgb.redF()), channel(rgb.greenF()), channel(rgb.blueF()));
}

} // namespace vimsel
