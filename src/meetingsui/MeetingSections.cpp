/*
 * Puts a dated heading over each run of meetings. group() compares a title only with the last
 * section's, so the input must be sorted by date or a heading would repeat.
 */
#include "meetingsui/MeetingSections.h"

namespace vimsel {

namespace {

// Steps back to the week's first day. For a Wednesday (3), a Monday start (1) gives (3 - 1 + 7) %
// 7 = 2 days back; a Sunday start (7) gives 3. Adding 7 keeps the remainder from going negative.
QDate weekStart(const QDate& day, Qt::DayOfWeek first)
{
    return day.addDays(-((day.dayOfWeek() - int(first) + 7) % 7));
}

} // namespace

QString MeetingSections::groupTitle(const QDateTime& date, const QDateTime& now, const QLocale& locale)
{
    // A later date would otherwise fall through to a month heading.
    if (date > now)
        return QStringLiteral("This week");
    const QDate day = date.toLocalTime().date();
    const QDate today = now.toLocalTime().date();
    const Qt::DayOfWeek first = locale.firstDayOfWeek();
    const QDate thisWeek = weekStart(today, first);
    if (weekStart(day, first) == thisWeek)
        return QStringLiteral("This week");
    if (weekStart(day, first) == thisWeek.addDays(-7))
        return QStringLiteral("Last week");
    const QString month = locale.standaloneMonthName(day.month(), QLocale::LongFormat);
    if (day.year() == today.year())
        return month;
    return month + QLatin1Char(' ') + QString::number(day.year()).rightJustified(4, QLatin1Char('0'));
}

QList<MeetingSections::Section> MeetingSections::group(const QList<Meeting>& meetings, const QDateTime& now,
                                                      const QLocale& locale)
{
    QList<Section> sections;
    for (const Meeting& meeting : meetings) {
        const QString title = groupTitle(meeting.date, now, locale);
        if (sections.isEmpty() || sections.last().title != title)
            sections.append({title, {}});
        sections.last().meetings.append(meeting);
    }
    return sections;
}

} // namespace vimsel
