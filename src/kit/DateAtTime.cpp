#include "kit/DateAtTime.h"

#include <QLocale>
#include <QTimeZone>

#include <unicode/datefmt.h>
#include <unicode/dtptngen.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/ures.h>

#include <memory>

namespace vimsel {

namespace {

QString fromIcu(const icu::UnicodeString& text)
{
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

icu::UnicodeString toIcu(const QString& text)
{
    return icu::UnicodeString(reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()));
}

// The locale's pattern joining a date {1} and a time {0} with its word for
// "at"; the generator's plain joining where the locale has none.
icu::UnicodeString atTimePattern(const icu::Locale& locale, icu::DateTimePatternGenerator& generator)
{
    UErrorCode status = U_ZERO_ERROR;
    UResourceBundle* bundle = ures_open(nullptr, locale.getName(), &status);
    UResourceBundle* calendar = ures_getByKey(bundle, "calendar", nullptr, &status);
    UResourceBundle* gregorian = ures_getByKey(calendar, "gregorian", nullptr, &status);
    UResourceBundle* atTime = ures_getByKey(gregorian, "DateTimePatterns%atTime", nullptr, &status);
    int32_t length = 0;
    // Full, long, medium, short: the long form carries the word.
    const UChar* pattern = ures_getStringByIndex(atTime, 1, &length, &status);
    icu::UnicodeString out = U_SUCCESS(status) ? icu::UnicodeString(pattern, length) : generator.getDateTimeFormat();
    ures_close(atTime);
    ures_close(gregorian);
    ures_close(calendar);
    ures_close(bundle);
    return out;
}

// The date part's pattern, or empty.
icu::UnicodeString datePattern(DateAtTime::Date date, const icu::Locale& locale,
                               icu::DateTimePatternGenerator& generator)
{
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString out;
    if (date == DateAtTime::Date::medium) {
        out = generator.getBestPattern(icu::UnicodeString("yMMMd"), status);
        return U_SUCCESS(status) ? out : icu::UnicodeString();
    }
    std::unique_ptr<icu::DateFormat> format(icu::DateFormat::createDateInstance(icu::DateFormat::kFull, locale));
    if (auto* simple = dynamic_cast<icu::SimpleDateFormat*>(format.get()))
        simple->toPattern(out);
    return out;
}

} // namespace

QString DateAtTime::format(const QDateTime& moment, Date date, const QString& localeName, const QByteArray& timeZone)
{
    const icu::Locale locale(localeName.toLatin1().constData());
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(locale, status));
    if (U_FAILURE(status))
        return moment.toString(Qt::ISODate);
    const icu::UnicodeString day = datePattern(date, locale, *generator);
    std::unique_ptr<icu::DateFormat> timeFormat(icu::DateFormat::createTimeInstance(icu::DateFormat::kShort, locale));
    auto* simpleTime = dynamic_cast<icu::SimpleDateFormat*>(timeFormat.get());
    if (day.isEmpty() || !simpleTime)
        return moment.toString(Qt::ISODate);
    icu::UnicodeString time;
    simpleTime->toPattern(time);
    // The joining pattern quotes its own literals, so the two patterns go
    // into it as they are.
    QString joined = fromIcu(atTimePattern(locale, *generator));
    joined.replace(QStringLiteral("{1}"), fromIcu(day)).replace(QStringLiteral("{0}"), fromIcu(time));
    icu::SimpleDateFormat format(toIcu(joined), locale, status);
    if (U_FAILURE(status))
        return moment.toString(Qt::ISODate);
    format.adoptTimeZone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(timeZone.constData())));
    icu::UnicodeString out;
    format.format(UDate(moment.toMSecsSinceEpoch()), out);
    return fromIcu(out);
}

QString DateAtTime::local(const QDateTime& moment, Date date)
{
    return format(moment, date, QLocale::system().name(), QTimeZone::systemTimeZoneId());
}

} // namespace vimsel
