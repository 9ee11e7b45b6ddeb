#pragma once

#include <QCalendar>
#include <QDateTime>
#include <QString>
#include <QTimeZone>

namespace vimsel {

// The short age of a date in lists of saved items, always in British
// English: "Just now", "5 min ago", "3 h ago" (same day), "Yesterday", a
// weekday within the last six days, "3 Mar" this year, else "3 Mar 24".
// Days are those of `calendar` in `zone`.
QString relativeDateText(const QDateTime& date, const QDateTime& now, const QTimeZone& zone,
                         QCalendar calendar = QCalendar());
// Against the current time in the system's time zone.
QString relativeDateText(const QDateTime& date);

} // namespace vimsel
