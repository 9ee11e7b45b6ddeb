#include "kit/AgeLabel.h"

#include <unicode/dtptngen.h>
#include <unicode/smpdtfmt.h>

#include <cmath>
#include <memory>

namespace vimsel {

QString dayMonthText(const QDateTime& date, const QLocale& locale)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale where(locale.name().toUtf8().constData());
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(where, status));
    if (U_FAILURE(status))
        return locale.toString(date.date(), QStringLiteral("d MMM"));
    const icu::UnicodeString pattern = generator->getBestPattern(icu::UnicodeString("dMMM"), status);
    icu::SimpleDateFormat format(pattern, where, status);
    if (U_FAILURE(status))
        return locale.toString(date.date(), QStringLiteral("d MMM"));
    format.adoptTimeZone(icu::TimeZone::createDefault());
    icu::UnicodeString text;
    format.format(UDate(double(date.toMSecsSinceEpoch())), text);
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

QString timeAgoLabel(const QDateTime& date, const QDateTime& now, const QLocale& locale)
{
    const double age = date.isValid() && now.isValid() ? date.msecsTo(now) / 1000.0 : std::nan("");
    if (!(age >= 0) || age < 60)
        return QStringLiteral("Just now");
    if (age < 3600)
        return QString::number(qint64(age / 60)) + QStringLiteral(" min ago");
    if (age < 86400)
        return QString::number(qint64(age / 3600)) + QStringLiteral(" h ago");
    if (age < 172800)
        return QStringLiteral("Yesterday");
    return dayMonthText(date, locale);
}

} // namespace vimsel
