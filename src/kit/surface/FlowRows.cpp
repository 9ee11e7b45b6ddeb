/*
 * Breaks a list of child sizes into rows and turns the rows into a total size or into frames. Both
 * measure() and place() get their rows from of(), so the same sizes, spacing and width wrap alike
 * in each. Nothing is kept between calls.
 */
#include "kit/surface/FlowRows.h"

#include <algorithm>
#include <cmath>

namespace vimsel {

FlowRows FlowRows::of(const QList<QSizeF>& sizes, double maxWidth, double spacing)
{
    FlowRows flow;
    if (sizes.isEmpty())
        return flow;
    Row row;
    for (qsizetype i = 0; i < sizes.size(); ++i) {
        // A child wider than the limit is cut to it and so fits on a row of its own.
        const double width = std::min(maxWidth, sizes[i].width());
        double gap = row.items.isEmpty() ? 0 : spacing;
        // With a limit of 100, spacing 8 and children 40 wide, two make 40 + 8 + 40 = 88; a third
        // would make 136 and starts a new row. The first child of a row is never tested, so no row
        // is empty.
        if (!row.items.isEmpty() && row.width + spacing + width > maxWidth) {
            flow.rows.append(row);
            row = Row();
            gap = 0;
        }
        row.items.append(i);
        row.width += width + gap;
        row.height = std::max(row.height, sizes[i].height());
    }
    flow.rows.append(row);
    return flow;
}

QSizeF FlowRows::measure(const QList<QSizeF>& sizes, double spacing, double proposedWidth)
{
    const FlowRows flow = of(sizes, proposedWidth, spacing);
    double widest = 0, height = 0;
    for (const Row& row : flow.rows) {
        widest = std::max(widest, row.width);
        height += row.height;
    }
    if (!flow.rows.isEmpty())
        height += spacing * double(flow.rows.size() - 1);
    // A finite proposal is returned as the width even when the rows are narrower.
    return QSizeF(std::isinf(proposedWidth) ? widest : proposedWidth, height);
}

QList<QRectF> FlowRows::place(const QList<QSizeF>& sizes, double spacing, const QRectF& bounds)
{
    QList<QRectF> frames(sizes.size());
    const double maxWidth = bounds.width();
    double y = bounds.top();
    for (const Row& row : of(sizes, maxWidth, spacing).rows) {
        double x = bounds.left();
        for (qsizetype index : row.items) {
            const double width = std::min(maxWidth, sizes[index].width());
            // Frames go by child index, matching the order of `sizes`. Children keep their own
            // height and sit at the row's top.
            frames[index] = QRectF(x, y, width, sizes[index].height());
            x += width + spacing;
        }
        y += row.height + spacing;
    }
    return frames;
}

} // namespace vimsel
