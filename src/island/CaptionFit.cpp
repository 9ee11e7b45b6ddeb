/*
 * Shortens live text from the front, so the newest words stay visible, and splits what is left
 * into a dim and a bright part. Both public functions share one search and differ only in the test
 * for whether a candidate fits.
 */
#include "island/CaptionFit.h"

#include "island/IslandText.h"
#include "kit/BrandFonts.h"
#include "kit/TextMeasure.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <limits>

namespace vimsel {

namespace {

const QString ellipsis = QStringLiteral("\u2026");

CaptionFit fit(const QString& text, int brightWords, const std::function<bool(const QString&)>& fits)
{
    static const QRegularExpression space(QStringLiteral("\\s+"), QRegularExpression::UseUnicodePropertiesOption);
    const QStringList words = text.split(space, Qt::SkipEmptyParts);
    if (words.isEmpty())
        return {};
    // The last word is the fallback and is never measured, so it is kept even when it is too wide
    // by itself.
    qsizetype start = words.size() - 1;
    // Tries the longest tail first and drops one more old word each time. The ellipsis is part of
    // the measured candidate, as it takes up room too.
    for (qsizetype i = 0; i + 1 < words.size(); ++i) {
        const QString candidate = (i > 0 ? ellipsis : QString()) + words.mid(i).join(QLatin1Char(' '));
        if (fits(candidate)) {
            start = i;
            break;
        }
    }
    const QStringList kept = words.mid(start);
    // At least one word is bright, even for a count of 0 or less, and never more than were kept.
    const qsizetype bright = std::min<qsizetype>(std::max(brightWords, 1), kept.size());
    CaptionFit result;
    result.bright = kept.mid(kept.size() - bright).join(QLatin1Char(' '));
    const QStringList lead = kept.mid(0, kept.size() - bright);
    // The trailing space makes dim plus bright equal the measured candidate. If "a b c d" is cut
    // to "…b c d" with two bright words, dim is "…b " and bright is "c d".
    result.dim = (start > 0 ? ellipsis : QString()) + lead.join(QLatin1Char(' ')) + (lead.isEmpty() ? QString() : QStringLiteral(" "));
    return result;
}

} // namespace

CaptionFit fitCaption(const QString& text, int brightWords, double width)
{
    const QFont font = systemFont(14, FontWeight::Medium);
    return fit(text, brightWords, [&](const QString& candidate) { return TextMeasure::width(candidate, font) <= width; });
}

CaptionFit fitCaptionTwoLines(const QString& text, int brightWords, double width)
{
    return fit(text, brightWords, [&](const QString& candidate) {
        return IslandText::lines(candidate, 14, FontWeight::Medium, std::max(width - 6, 1.0)) < 3;
    });
}

} // namespace vimsel
