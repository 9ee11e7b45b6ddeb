#pragma once

#include <QList>
#include <QRectF>
#include <QSizeF>

#include <limits>

namespace vimsel {

// The wrapping rows of a notch flow: children left to right, a new row when
// the next would pass the width, rows left-aligned.
struct FlowRows {
    struct Row {
        QList<qsizetype> items;
        double width = 0;
        double height = 0;
        bool operator==(const Row&) const = default;
    };

    QList<Row> rows;

    // `sizes` are the children's sizes for a proposal of `maxWidth`.
    static FlowRows of(const QList<QSizeF>& sizes, double maxWidth, double spacing);
    // The flow's size for a proposed width, or none (everything on one row).
    static QSizeF measure(const QList<QSizeF>& sizes, double spacing,
                          double proposedWidth = std::numeric_limits<double>::infinity());
    // Where each child goes inside `bounds`.
    static QList<QRectF> place(const QList<QSizeF>& sizes, double spacing, const QRectF& bounds);
};

} // namespace vimsel
