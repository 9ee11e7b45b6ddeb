#pragma once

#include "cards/WebServiceAddresses.h"
#include "cards/api/StockQuote.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace vimsel {

// Quotes and price series from the public quote service: a symbol search
// when the text is no ticker, then one chart request. None on any failure.
class StockLookup {
public:
    explicit StockLookup(WebServiceAddresses addresses);

    // `range` is one of "1d", "5d", "1mo", "6mo", "1y"; any other is "1mo".
    QCoro::Task<std::optional<StockQuote>> fetch(QString text, QString range) const;
    // A ticker as it is, else the first share, fund, index or crypto
    // currency the search names.
    QCoro::Task<std::optional<QString>> resolveSymbol(QString text) const;

    // The sampling interval sent with a range; empty for an unknown range.
    static QString chartInterval(const QString& range);

    static constexpr qsizetype mostPoints = 10'000;

private:
    WebServiceAddresses m_addresses;
};

} // namespace vimsel
