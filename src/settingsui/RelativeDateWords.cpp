/*
 * Turns the time between two moments into words: it picks the largest unit that fits the span,
 * cuts the count to a whole number and lets ICU phrase it for the locale.
 */
#include "settingsui/RelativeDateWords.h"

#include <QLocale>

#include <unicode/reldatefmt.h>

#include <array>
#include <memory>

namespace vimsel {

QString relativeDateWords(const QDateTime& moment, const QDateTime& now, const QString& locale)
{
    struct Unit {
        qint64 seconds;
        URelativeDateTimeUnit unit;
    };
    // Largest first, as the first fit wins. Months and years have fixed lengths, so 364 days is
    // 364 / 30 = 12 months, not a year.
    static constexpr std::array<Unit, 7> units{{
        {365 * 86400, UDAT_REL_UNIT_YEAR},
        {30 * 86400, UDAT_REL_UNIT_MONTH},
        {7 * 86400, UDAT_REL_UNIT_WEEK},
        {86400, UDAT_REL_UNIT_DAY},
        {3600, UDAT_REL_UNIT_HOUR},
        {60, UDAT_REL_UNIT_MINUTE},
        {1, UDAT_REL_UNIT_SECOND},
    }};
    const qint64 ago = moment.secsTo(now);
    const qint64 span = ago < 0 ? -ago : ago;
    // A span of 0 fits no unit, so seconds stay the choice.
    Unit chosen = units.back();
    for (const Unit& unit : units) {
        if (span >= unit.seconds) {
            chosen = unit;
            break;
        }
    }
    // ICU takes the past as negative: 5400 s ago picks the hour, 5400 / 3600 cuts to 1, and the
    // offset is -1.
    const double offset = double(span / chosen.seconds) * (ago < 0 ? 1 : -1);

    const QString name = locale.isEmpty() ? QLocale().name() : locale;
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale where(name.toUtf8().constData());
    icu::RelativeDateTimeFormatter formatter(where, nullptr, UDAT_STYLE_LONG, UDISPCTX_CAPITALIZATION_NONE, status);
    icu::UnicodeString text;
    formatter.format(offset, chosen.unit, text, status);
    // ICU calls do nothing once status holds a failure, so one check covers both the constructor
    // and format.
    if (U_FAILURE(status))
        return QString();
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

} // namespace vimsel
