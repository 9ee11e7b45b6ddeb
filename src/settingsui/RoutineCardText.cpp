/*
 * Words a routine's schedule and the time of its last run for its card. Weekdays are numbered from
 * 1 for Sunday to 7 for Saturday, and scheduleText names them through displayOrder and dayNames.
 * lastRunText depends only on the two moments it is given and the system's time zone.
 */
#include "settingsui/RoutineCardText.h"

#include <QLocale>

namespace vimsel::RoutineCardText {

const QStringList& dayNames()
{
    static const QStringList names{QStringLiteral("Sun"), QStringLiteral("Mon"), QStringLiteral("Tue"),
                                   QStringLiteral("Wed"), QStringLiteral("Thu"), QStringLiteral("Fri"),
                                   QStringLiteral("Sat")};
    return names;
}

const QList<qint64>& displayOrder()
{
    static const QList<qint64> order{2, 3, 4, 5, 6, 7, 1};
    return order;
}

QString scheduleText(const Routine& routine)
{
    const QSet<qint64>& weekdays = routine.weekdays;
    QString days;
    if (weekdays == QSet<qint64>{2, 3, 4, 5, 6}) {
        days = QStringLiteral("Weekdays");
    } else if (weekdays == QSet<qint64>{1, 2, 3, 4, 5, 6, 7}) {
        days = QStringLiteral("Every day");
    } else if (weekdays == QSet<qint64>{1, 7}) {
        days = QStringLiteral("Weekends");
    } else {
        QStringList named;
        // A QSet has no order of its own, so the display order is walked instead: {1, 2, 4} gives
        // "Mon, Wed, Sun". Numbers outside 1 to 7 are passed over, which also keeps the index into
        // dayNames in range.
        for (const qint64 day : displayOrder()) {
            if (weekdays.contains(day))
                named << dayNames().at(day - 1);
        }
        days = named.isEmpty() ? QStringLiteral("No days") : named.join(QStringLiteral(", "));
    }
    return days + QStringLiteral(" at ") + routine.timeText();
}

QString lastRunText(const QDateTime& date, const QDateTime& now)
{
    const QLocale english(QLocale::English, QLocale::UnitedKingdom);
    const QDateTime local = date.toLocalTime();
    const QDate today = now.toLocalTime().date();
    const QString time = english.toString(local, QStringLiteral("HH:mm"));
    if (local.date() == today)
        return QStringLiteral("today, ") + time;
    // Calendar dates are compared, not elapsed hours: a run at 23:50 seen at 00:10 is already
    // "yesterday".
    if (local.date() == today.addDays(-1))
        return QStringLiteral("yesterday, ") + time;
    // A date after today ends up here too.
    return english.toString(local, QStringLiteral("dddd d MMM, HH:mm"));
}

} // namespace vimsel::RoutineCardText
