#include "kit/DayDistanceText.h"

#include "platform/LocaleDateFormat.h"

#include <QLocale>

#include <unicode/reldatefmt.h>

#include <memory>

namespace vimsel {

namespace {

// The largest unit in which `from` and `to` differ, with the signed count.
std::pair<URelativeDateTimeUnit, int> largestUnit(const QDateTime& from, const QDateTime& to)
{
    const bool past = to < from;
    const QDateTime early = past ? to : from;
    const QDateTime late = past ? from : to;
    const int sign = past ? -1 : 1;
    int years = 0;
    while (early.addYears(years + 1) <= late)
        ++years;
    if (years > 0)
        return {UDAT_REL_UNIT_YEAR, sign * years};
    int months = 0;
    while (early.addMonths(months + 1) <= late)
        ++months;
    if (months > 0)
        return {UDAT_REL_UNIT_MONTH, sign * months};
    int days = 0;
    while (early.addDays(days + 1) <= late)
        ++days;
    if (days >= 7)
        return {UDAT_REL_UNIT_WEEK, sign * (days / 7)};
    if (days > 0)
        return {UDAT_REL_UNIT_DAY, sign * days};
    const qint64 seconds = early.addDays(days).secsTo(late);
    if (seconds >= 3600)
        return {UDAT_REL_UNIT_HOUR, sign * int(seconds / 3600)};
    if (seconds >= 60)
        return {UDAT_REL_UNIT_MINUTE, sign * int(seconds / 60)};
    return {UDAT_REL_UNIT_SECOND, sign * int(seconds)};
}

} // namespace

QString namedRelativeText(const QDateTime& date, const QDateTime& now, const QString& locale)
{
    const QString name = locale.isEmpty() ? QLocale::system().name() : locale;
    UErrorCode status = U_ZERO_ERROR;
    icu::RelativeDateTimeFormatter formatter(icu::Locale(name.toLatin1().constData()), nullptr, UDAT_STYLE_LONG,
                                             UDISPCTX_CAPITALIZATION_NONE, status);
    if (U_FAILURE(status))
        return {};
    const auto [unit, count] = largestUnit(now.toLocalTime(), date.toLocalTime());
    icu::UnicodeString text;
    formatter.format(double(count), unit, text, status);
    if (U_FAILURE(status))
        return {};
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

qint64 daysBetween(const QDateTime& date, const QDateTime& now)
{
    return date.toLocalTime().date().daysTo(now.toLocalTime().date());
}

QString daysAgoText(const QDateTime& date, const QDateTime& now, platform::LocaleDateFormat& dates)
{
    const qint64 days = daysBetween(date, now);
    if (days < 1)
        return QStringLiteral("today");
    if (days == 1)
        return QStringLiteral("yesterday");
    if (days < 7)
        return QStringLiteral("%1 days ago").arg(days);
    if (days < 14)
        return QStringLiteral("last week");
    return dates.format(date.toLocalTime(), QStringLiteral("dMMM"));
}

} // namespace vimsel
