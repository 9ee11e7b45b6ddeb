#pragma once

#include "jobpage/PageBlock.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace vimsel {

// The sum of a receipt's values; none for no items or one without a value.
std::optional<double> receiptSum(const QList<ReceiptItem>& items);
// The total written like the amounts: the first amount's currency text
// before and after, their largest count of decimals (0 to 2), grouped in
// the locale's style, cut to 40.
QString receiptTotalText(const QStringList& amounts, double total);
// A chart point's text as written, else its value formatted; empty for none.
QString chartPointText(const std::optional<ChartPoint>& point);
// The locale's decimal style with grouping and 0 to 2 fraction digits,
// rounded half to even.
QString formatChartValue(double value);
// A regular file (not a link, not a folder) of at most `atMost` bytes.
bool isRegularFile(const QString& path, qint64 atMost);

} // namespace vimsel
