#pragma once

#include <QDateTime>
#include <QString>

namespace vimsel {

// The update wording shared by the update window, the driver and the
// status line, so that each reads the same everywhere.

// "45%": the whole percent of the fraction, rounded down, clamped to
// 0…100; a fraction that is not a number reads 0%.
QString percentText(double fraction);
// "today at 14:05", "yesterday at 9:30 AM" or "4 Mar at 14:05": the day in
// British English, the time in the user's locale.
QString relativeCheckTime(const QDateTime& date, const QDateTime& now);
// One sentence about the time left, or empty text.
QString timeLeftText(double seconds);
// Why an install failed, with what that leaves the user on.
QString installFailureText(int code, const QString& version);
// Why a check failed.
QString checkFailureText(int code, const QString& host);

} // namespace vimsel
