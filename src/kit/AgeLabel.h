#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

namespace vimsel {

// The short age shown on job and result cards: "Just now", minutes or
// hours ago, "Yesterday", else the day and abbreviated month.
QString timeAgoLabel(const QDateTime& date, const QDateTime& now, const QLocale& locale = QLocale());

// The day and abbreviated month of `date` in the locale's own order.
QString dayMonthText(const QDateTime& date, const QLocale& locale);

} // namespace vimsel
