#include "cards/StockViewBody.h"

#include "kit/Graphemes.h"

#include <QVariantList>

#include <cmath>

namespace vimsel {

QString StockViewBody::changeText(const StockQuote& quote, const QLocale& locale)
{
    return (quote.change >= 0 ? QStringLiteral("Up ") : QStringLiteral("Down "))
        + locale.toString(std::fabs(quote.change), 'f', 2) + QStringLiteral(" (")
        + locale.toString(std::fabs(quote.changePercent), 'f', 2) + QStringLiteral("%) today");
}

QString StockViewBody::delayNote(const std::optional<QString>& marketState)
{
    if (!marketState)
        return QStringLiteral("Up to 15 minutes late");
    if (*marketState == u"REGULAR")
        return QStringLiteral("Market open \u00b7 up to 15 minutes late");
    return QStringLiteral("Market closed");
}

QVariantMap StockViewBody::describe(const StockQuote& quote, const QString& range, const QLocale& locale)
{
    QVariantList ranges;
    for (const auto& [value, title] : {std::pair{"1d", "1D"}, {"5d", "5D"}, {"1mo", "1M"}, {"6mo", "6M"}, {"1y", "1Y"}})
        ranges.append(QVariantMap{{QStringLiteral("value"), QString::fromLatin1(value)},
                                  {QStringLiteral("title"), QString::fromLatin1(title)}});
    return {
        {QStringLiteral("priceText"), locale.toString(quote.price, 'f', 2)},
        {QStringLiteral("currency"), Graphemes::left(quote.currency, 5)},
        {QStringLiteral("up"), quote.change >= 0},
        {QStringLiteral("changeText"), changeText(quote, locale)},
        {QStringLiteral("previousCloseText"),
         quote.previousClose ? QStringLiteral("Yesterday's close ") + locale.toString(*quote.previousClose, 'f', 2)
                             : QString()},
        {QStringLiteral("delayNote"), delayNote(quote.marketState)},
        {QStringLiteral("range"), range},
        {QStringLiteral("ranges"), ranges},
    };
}

} // namespace vimsel
