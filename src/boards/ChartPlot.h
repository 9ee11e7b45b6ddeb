#pragma once

#include <QList>
#include <QRectF>
#include <QSet>

namespace vimsel {

// The geometry of a chart in its canvas (y grows downwards): the value
// range with its grid ticks, every point's place, the baseline, which x
// labels have room and which points get a value label. Pure.
struct ChartPlot {
    QRectF plot;
    double low = 0;
    double high = 1;
    QList<double> ticks;  // ascending, at most 12
    QList<double> xs;
    QList<double> ys;
    double baseline = 0;
    QSet<int> valued;  // first, last and peak, less the labelled ones
    QList<int> ticked;
    bool dense = false;  // more than 16 points
    int peak = 0;

    static ChartPlot make(const QList<double>& values, const QSet<int>& labelled, const QList<double>& xValues,
                          bool bar, double width, double height, double scale, double leftInset,
                          double xLabelWidth);
};

} // namespace vimsel
