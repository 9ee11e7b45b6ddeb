#pragma once

#include "store/Routine.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace vimsel {

// The words a routine card shows for its schedule and its last run:
// always English and 24-hour, whatever the user's locale.
namespace RoutineCardText {

// "Sun" … "Sat", by calendar weekday − 1.
const QStringList& dayNames();
// The weekdays in the order the card shows them: Monday first.
const QList<qint64>& displayOrder();

// "Weekdays at 09:00", "Mon, Wed, Sun at 07:30", "No days at 18:00"; the
// time is printed unwrapped ("25:00").
QString scheduleText(const Routine& routine);
// "today, 08:05", "yesterday, 21:40", else "Friday 28 Feb, 09:00", by the
// local calendar.
QString lastRunText(const QDateTime& date, const QDateTime& now);

} // namespace RoutineCardText

} // namespace vimsel
