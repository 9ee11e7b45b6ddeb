#pragma once

#include "boards/api/Board.h"

#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <optional>

namespace vimsel {

// The numbers of boards as the assistant writes them (a JSON number, or a
// text such as "$1,234.5" or "12%"), chart points, and the texts of values.
// Pure; texts follow the default QLocale.
class BoardNumbers {
public:
    BoardNumbers() = delete;

    // A JSON number (a Boolean counts as 1 or 0), or a text whose digits,
    // points and minus signs ("−" counts as "-") form one run, broken only by
    // grouping commas, that reads as a decimal number. Finite and below 1e12
    // in magnitude, else none.
    static std::optional<double> boardNumber(const QJsonValue& value);
    // An x value that names a category: a text with a letter or that reads
    // as no number, and anything that is neither a text nor a number.
    static bool isCategoryValue(const QJsonValue& value);

    struct Points {
        QList<Board::ChartPoint> points;
        // One name per point when any x is a category; the points then sit
        // at x = 0, 1, 2, ...
        std::optional<QStringList> names;
    };
    // The "points" of a chart: of its first 60 elements, the arrays of an x,
    // a y that reads as a number and an optional label.
    static Points chartPoints(const QJsonValue& value);

    // The value with one decimal when it is not whole, none when it is, the
    // decimal rounded half to even on its shortest form, grouped as the
    // locale groups.
    static QString valueText(double value);
    // A value text and its unit: "12%", "21°C", "12 kg"; alone without one.
    static QString valueWithUnit(const QString& valueText, const std::optional<QString>& unit);
    // A y value as its axis names it: "-" for a negative one, the first of
    // "$", "€", "£", "¥" the name holds, the value text of its magnitude and
    // "B", "M" or "k" for billion, million or thousand ("-$2.5B").
    static QString axisValueText(double value, const QString& axis);
    // A label of a forecast, projection or estimate.
    static bool isProjection(const std::optional<QString>& label);
};

} // namespace vimsel
