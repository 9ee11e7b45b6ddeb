#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace vimsel {

// When a turn's moments came, for its timing line at the end.
struct TurnTiming {
    QDateTime started;
    std::optional<QDateTime> contextReady;
    std::optional<QDateTime> firstText;
    std::optional<QDateTime> firstLine;
    double shotSeconds = 0;
    double elementsSeconds = 0;
    qsizetype elements = 0;

    // "talk timing: screenshot …ms, elements … in …ms, context ready …, first
    // text …, first line …, done …ms via <route>"; a moment that never came is "-".
    QString line(const QDateTime& now, const QString& route) const;
};

} // namespace vimsel
