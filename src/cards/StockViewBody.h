#pragma once

#include "cards/api/StockQuote.h"

#include <QLocale>
#include <QString>
#include <QVariantMap>

namespace vimsel {

// What the stock view draws for a quote and its range: "priceText",
// "currency", "up", "changeText", "previousCloseText" (empty without a
// previous close), "delayNote", "range" and "ranges" (value and title).
class StockViewBody {
public:
    static QVariantMap describe(const StockQuote& quote, const QString& range, const QLocale& locale);
    // "Up 1.50 (0.82%) today", "Down …".
    static QString changeText(const StockQuote& quote, const QLocale& locale);
    static QString delayNote(const std::optional<QString>& marketState);
};

} // namespace vimsel
