#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace vimsel {

// One price of a chart.
struct StockPoint {
    QDateTime date;
    double price = 0;
    bool operator==(const StockPoint&) const = default;
};

// A stock quote with its chart points for one range.
struct StockQuote {
    QString symbol;
    QString name;
    // Always finite.
    double price = 0;
    // In the order of the service's time stamps.
    QList<StockPoint> points;
    // Empty when the service gives none.
    QString currency;
    // Price minus the previous close; 0 without one.
    double change = 0;
    // Of the previous close; 0 without one or when it is 0.
    double changePercent = 0;
    std::optional<double> previousClose;
    // As the service names it ("REGULAR" while the market is open).
    std::optional<QString> marketState;
    bool operator==(const StockQuote&) const = default;
};

} // namespace vimsel
