#include "platform/dates/IcuLocaleDateFormat.h"

#include <QLocale>
#include <QMutexLocker>
#include <QTimeZone>

#include <unicode/dtptngen.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <memory>

namespace vimsel::platform {

namespace {

icu::UnicodeString toIcu(const QString& text)
{
    return icu::UnicodeString(reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()));
}

QString fromIcu(const icu::UnicodeString& text)
{
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

} // namespace

IcuLocaleDateFormat::IcuLocaleDateFormat(const QString& locale)
    : m_locale(locale.isEmpty() ? QLocale::system().name() : locale)
{
}

QString IcuLocaleDateFormat::format(const QDateTime& moment, const QString& skeleton)
{
    QMutexLocker locker(&m_lock);
    const icu::Locale locale(m_locale.toLatin1().constData());
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(locale, status));
    if (U_FAILURE(status) || !generator)
        return QLocale(m_locale).toString(moment, QLocale::LongFormat);
    const icu::UnicodeString pattern = generator->getBestPattern(toIcu(skeleton), status);
    if (U_FAILURE(status))
        return QLocale(m_locale).toString(moment, QLocale::LongFormat);
    icu::SimpleDateFormat formatter(pattern, locale, status);
    if (U_FAILURE(status))
        return QLocale(m_locale).toString(moment, QLocale::LongFormat);
    const QByteArray zone = moment.timeZone().id();
    formatter.adoptTimeZone(icu::TimeZone::createTimeZone(
        icu::UnicodeString::fromUTF8(zone.isEmpty() ? QByteArray("UTC").constData() : zone.constData())));
    icu::UnicodeString out;
    formatter.format(UDate(moment.toMSecsSinceEpoch()), out);
    return fromIcu(out);
}

} // namespace vimsel::platform
