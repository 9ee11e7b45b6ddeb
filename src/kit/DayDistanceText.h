#pragma once

#include <QDateTime>
#include <QString>

namespace vimsel {

namespace platform {
class LocaleDateFormat;
}

// How long ago something happened, in the user's locale: a named relative
// phrase ("yesterday", "3 hours ago") in the largest non-zero unit, and the
// day distance of helper views ("today", "yesterday", "3 days ago", "last
// week", then "4 Mar"). Days are local calendar days.
QString namedRelativeText(const QDateTime& date, const QDateTime& now, const QString& locale = {});
QString daysAgoText(const QDateTime& date, const QDateTime& now, platform::LocaleDateFormat& dates);
// Local calendar days from `date`'s day to `now`'s; negative for the future.
qint64 daysBetween(const QDateTime& date, const QDateTime& now);

} // namespace vimsel
