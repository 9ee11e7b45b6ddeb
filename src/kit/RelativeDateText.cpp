/*
 * Picks the first wording that fits, from the finest step to the coarsest: elapsed time within the
 * hour, then calendar days in the given zone, then the year.
 */
#include "kit/RelativeDateText.h"

#include <QLocale>

namespace vimsel {

QString relativeDateText(const QDateTime& date, const QDateTime& now, const QTimeZone& zone,
                         QCalendar calendar)
{
    const double elapsed = date.msecsTo(now) / 1000.0;
    // A date later than `now` gives a negative age and also ends here.
    if (elapsed < 60)
        return QStringLiteral("Just now");
    // Tested before the day, so 23:50 seen at 00:10 reads "20 min ago", not "Yesterday". Fractions
    // are cut: 119 s is 1 min.
    if (elapsed < 3600)
        return QString::number(qint64(elapsed / 60)) + QStringLiteral(" min ago");

    const QDateTime local = date.toTimeZone(zone);
    const QDate day = local.date();
    const QDate today = now.toTimeZone(zone).date();
    if (day == today)
        return QString::number(qint64(elapsed / 3600)) + QStringLiteral(" h ago");
    if (day == today.addDays(-1))
        return QStringLiteral("Yesterday");

    const QLocale british(QLocale::English, QLocale::UnitedKingdom);
    const qint64 days = day.daysTo(today);
    // Seven days back would bear today's own weekday name, so the range stops at six.
    if (days >= 1 && days <= 6)
        return british.toString(local, u"dddd", calendar);
    if (day.year(calendar) == today.year(calendar))
        return british.toString(local, u"d MMM", calendar);
    return british.toString(local, u"d MMM yy", calendar);
}

QString relativeDateText(const QDateTime& date)
{
    return relativeDateText(date, QDateTime::currentDateTime(), QTimeZone::systemTimeZone());
}

} // namespace vimsel
