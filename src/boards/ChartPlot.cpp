#include "boards/ChartPlot.h"

#include <algorithm>
#include <cmath>

namespace vimsel {

ChartPlot ChartPlot::make(const QList<double>& values, const QSet<int>& labelled, const QList<double>& xValues,
                          bool bar, double width, double height, double scale, double leftInset, double xLabelWidth)
{
    ChartPlot out;
    const int n = int(values.size());
    const double lowest = n ? *std::min_element(values.begin(), values.end()) : 0;
    const double highest = n ? *std::max_element(values.begin(), values.end()) : 1;
    const double lo = std::min(lowest, 0.0);
    double hi = std::max(highest, 0.0);
    double span = hi - lo;
    if (span < 1e-9) {
        span = 1;
        hi = lo + 1;
    }
    out.low = lo < 0 ? lo - 0.1 * span : lo;
    out.high = hi + 0.15 * span;

    double range = out.high - out.low;
    const double raw = range * 0.25;
    const double magnitude = std::pow(10, std::floor(std::log10(std::max(raw, 1e-9))));
    double step = raw;
    for (double factor : {1.0, 2.0, 2.5, 4.0, 5.0, 10.0}) {
        if (magnitude * factor >= raw) {
            step = magnitude * factor;
            break;
        }
    }
    const double limit = out.high + 0.05 * range;
    for (double v = step * std::floor(out.low / step); v <= limit && out.ticks.size() < 12; v += step) {
        if (v >= out.low - 1e-9)
            out.ticks << (std::abs(v) < step * 1e-6 ? 0.0 : v);
    }
    if (!out.ticks.isEmpty() && out.ticks.last() > out.high)
        out.high = out.ticks.last();
    range = out.high - out.low;

    out.plot = QRectF(leftInset, 28 * scale, std::max(width - leftInset - 12 * scale, 40.0),
                      std::max(height - 68 * scale, 40.0));
    for (double y : values)
        out.ys << out.plot.bottom() - (y - out.low) / range * out.plot.height();
    if (bar) {
        const double slot = n > 1 ? out.plot.width() / n : out.plot.width();
        for (int i = 0; i < n; ++i)
            out.xs << out.plot.left() + slot * (i + 0.5);
    } else {
        const double smallest = xValues.isEmpty() ? 0 : *std::min_element(xValues.begin(), xValues.end());
        const double largest = xValues.isEmpty() ? 1 : *std::max_element(xValues.begin(), xValues.end());
        const double xspan = largest - smallest;
        for (double x : xValues)
            out.xs << (xspan < 1e-12 ? out.plot.center().x()
                                     : out.plot.left() + out.plot.width() * ((x - smallest) * 0.88 / xspan + 0.06));
    }
    for (int i = 1; i < n; ++i) {
        if (values[i] > values[out.peak])
            out.peak = i;
    }
    for (int candidate : {0, n - 1, out.peak}) {
        if (candidate >= 0 && candidate < n && !labelled.contains(candidate))
            out.valued.insert(candidate);
    }
    const double spacing = n < 2 || out.xs.size() < 2 ? out.plot.width()
                                                      : std::abs(out.xs.last() - out.xs.first()) / (n - 1);
    const int every = std::max(1, int(std::ceil((10 * scale + xLabelWidth) / std::max(spacing, 1.0))));
    for (int i = 0; i < n; i += every)
        out.ticked << i;
    const double zero = std::clamp(0.0, out.low, out.high);
    out.baseline = out.plot.bottom() - (zero - out.low) / range * out.plot.height();
    out.dense = n > 16;
    return out;
}

} // namespace vimsel
