/*
 * Formats a moment for a locale from an ICU skeleton, which names the wanted fields and leaves
 * their order and punctuation to the locale. format() builds the Formatters on first use, takes
 * the skeleton's cached formatter from it, sets the moment's time zone and formats. Without a
 * formatter, QLocale's long format is used. m_lock is held throughout, because the calls share the
 * cached formatters and change them.
 */
#include "platform/dates/IcuLocaleDateFormat.h"

#include <QHash>
#include <QLocale>
#include <QMutexLocker>
#include <QTimeZone>

#include <unicode/dtptngen.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

namespace vimsel::platform {

namespace {

// Skeletons come from the code, a handful; a caller that varies them
// starts the cache again instead of growing it.
constexpr qsizetype mostFormatters = 32;

icu::UnicodeString toIcu(const QString& text)
{
    return icu::UnicodeString(reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()));
}

QString fromIcu(const icu::UnicodeString& text)
{
    // The length goes along because getBuffer() does not promise a terminating zero.
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

} // namespace

struct IcuLocaleDateFormat::Formatters {
    explicit Formatters(const QString& name)
        : locale(name.toLatin1().constData())
    {
        UErrorCode status = U_ZERO_ERROR;
        generator.reset(icu::DateTimePatternGenerator::createInstance(locale, status));
        if (U_FAILURE(status))
            generator.reset();
    }

    // The skeleton's formatter; null when ICU has none for it.
    icu::SimpleDateFormat* of(const QString& skeleton)
    {
        if (const auto found = bySkeleton.constFind(skeleton); found != bySkeleton.constEnd())
            return found->get();
        if (!generator)
            return nullptr;
        UErrorCode status = U_ZERO_ERROR;
        const icu::UnicodeString pattern = generator->getBestPattern(toIcu(skeleton), status);
        // A failure is not cached, so the same skeleton is tried again next time.
        if (U_FAILURE(status))
            return nullptr;
        auto formatter = std::make_shared<icu::SimpleDateFormat>(pattern, locale, status);
        if (U_FAILURE(status))
            return nullptr;
        // The 33rd skeleton empties the cache and is then its only entry. This frees the
        // formatters handed out earlier, so a caller may use a returned pointer only until the
        // next call of of().
        if (bySkeleton.size() >= mostFormatters)
            bySkeleton.clear();
        return bySkeleton.insert(skeleton, std::move(formatter))->get();
    }

    icu::Locale locale;
    std::unique_ptr<icu::DateTimePatternGenerator> generator;
    QHash<QString, std::shared_ptr<icu::SimpleDateFormat>> bySkeleton;
};

IcuLocaleDateFormat::IcuLocaleDateFormat(const QString& locale)
    : m_locale(locale.isEmpty() ? QLocale::system().name() : locale)
{
}

// Defined here because unique_ptr needs the complete Formatters to delete it.
IcuLocaleDateFormat::~IcuLocaleDateFormat() = default;

QString IcuLocaleDateFormat::format(const QDateTime& moment, const QString& skeleton)
{
    QMutexLocker locker(&m_lock);
    if (!m_formatters)
        m_formatters = std::make_unique<Formatters>(m_locale);
    icu::SimpleDateFormat* formatter = m_formatters->of(skeleton);
    if (!formatter)
        return QLocale(m_locale).toString(moment, QLocale::LongFormat);
    const QByteArray zone = moment.timeZone().id();
    // Set on each call, as a cached formatter still has the zone of the last moment. The formatter
    // takes ownership of the zone object.
    formatter->adoptTimeZone(icu::TimeZone::createTimeZone(
        icu::UnicodeString::fromUTF8(zone.isEmpty() ? QByteArray("UTC").constData() : zone.constData())));
    icu::UnicodeString out;
    formatter->format(UDate(moment.toMSecsSinceEpoch()), out);
    return fromIcu(out);
}

} // namespace vimsel::platform
