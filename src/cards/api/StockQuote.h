#pragma once

#include <QList>
#include <QString>

namespace vimsel {

// A stock quote with its chart points for one range.
struct StockQuote {
    QString symbol;
    QString name;
    double price = 0;
    QList<double> points;
    bool operator==(const StockQuote&) const = default;
};

} // namespace vimsel
