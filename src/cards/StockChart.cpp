/*
 * Turns dated prices into SVG path text and value marks for a box of given size. The constructor
 * sorts the points and finds their extremes, placed maps them into the box, and linePath smooths
 * them with tangents; areaPath closes that same line. The marks use the same vertical scale, so
 * they line up with the curve.
 */
#include "cards/StockChart.h"

#include <algorithm>
#include <cmath>

namespace vimsel {

namespace {

// QString::number ignores the locale, so the decimal sign is the point that SVG needs.
QString number(double value)
{
    return QString::number(value, 'f', 2);
}

// Tangents of a monotone cubic through the points (Fritsch and Carlson).
QList<double> tangents(const QList<QPointF>& p)
{
    // Needs at least two points; linePath deals with a single one beforehand.
    const qsizetype n = p.size();
    QList<double> slopes(n - 1);
    for (qsizetype i = 0; i + 1 < n; ++i) {
        const double dx = p[i + 1].x() - p[i].x();
        slopes[i] = dx > 0 ? (p[i + 1].y() - p[i].y()) / dx : 0;
    }
    QList<double> m(n);
    m[0] = slopes[0];
    m[n - 1] = slopes[n - 2];
    // Slopes of opposite sign mean a peak or dip, where a level tangent prevents overshoot: 2 and
    // 4 give 3, 2 and -1 give 0.
    for (qsizetype i = 1; i + 1 < n; ++i)
        m[i] = slopes[i - 1] * slopes[i] <= 0 ? 0 : (slopes[i - 1] + slopes[i]) / 2;
    for (qsizetype i = 0; i + 1 < n; ++i) {
        if (slopes[i] == 0) {
            m[i] = 0;
            m[i + 1] = 0;
            continue;
        }
        const double a = m[i] / slopes[i];
        const double b = m[i + 1] / slopes[i];
        const double h = a * a + b * b;
        // Slopes 7, 1, 5 give the middle segment tangents 4 and 3: h is 25, t is 0.6, and they
        // shrink to 2.4 and 1.8.
        if (h > 9) {
            const double t = 3 / std::sqrt(h);
            m[i] = t * a * slopes[i];
            m[i + 1] = t * b * slopes[i];
        }
    }
    return m;
}

} // namespace

StockChart::StockChart(const QList<StockPoint>& points) : m_points(points)
{
    std::stable_sort(m_points.begin(), m_points.end(),
                     [](const StockPoint& a, const StockPoint& b) { return a.date < b.date; });
    if (m_points.isEmpty())
        return;
    const auto [least, most] = std::minmax_element(
        m_points.begin(), m_points.end(), [](const StockPoint& a, const StockPoint& b) { return a.price < b.price; });
    m_low = least->price;
    m_high = most->price;
}

QList<QPointF> StockChart::placed(const QSizeF& box) const
{
    QList<QPointF> points;
    if (m_points.isEmpty())
        return points;
    const double first = static_cast<double>(m_points.first().date.toMSecsSinceEpoch());
    const double span = static_cast<double>(m_points.last().date.toMSecsSinceEpoch()) - first;
    const double range = top() - m_low;
    for (const StockPoint& point : m_points) {
        // Spacing follows time: days 0, 1 and 4 in a width of 100 land at 0, 25 and 100.
        const double x = span > 0 ? (static_cast<double>(point.date.toMSecsSinceEpoch()) - first) / span * box.width()
                                  : box.width() / 2;
        // SVG's y grows downwards, so the lowest price sits at the box's height.
        points.append({x, box.height() - (point.price - m_low) / range * box.height()});
    }
    return points;
}

QString StockChart::linePath(const QSizeF& box) const
{
    const QList<QPointF> p = placed(box);
    if (p.isEmpty())
        return {};
    QString path = QStringLiteral("M %1 %2").arg(number(p[0].x()), number(p[0].y()));
    // A lone move draws nothing, so one point gets a tiny segment.
    if (p.size() == 1)
        return path + QStringLiteral(" L %1 %2").arg(number(p[0].x() + 0.01), number(p[0].y()));
    const QList<double> m = tangents(p);
    for (qsizetype i = 0; i + 1 < p.size(); ++i) {
        const double third = (p[i + 1].x() - p[i].x()) / 3;
        path += QStringLiteral(" C %1 %2 %3 %4 %5 %6")
                    .arg(number(p[i].x() + third), number(p[i].y() + m[i] * third),
                         number(p[i + 1].x() - third), number(p[i + 1].y() - m[i + 1] * third),
                         number(p[i + 1].x()), number(p[i + 1].y()));
    }
    return path;
}

QString StockChart::areaPath(const QSizeF& box) const
{
    const QList<QPointF> p = placed(box);
    if (p.isEmpty())
        return {};
    return linePath(box)
        + QStringLiteral(" L %1 %2 L %3 %2 Z").arg(number(p.last().x()), number(box.height()), number(p.first().x()));
}

QList<StockChart::Mark> StockChart::marks(double height, int count) const
{
    const double range = top() - m_low;
    const double rough = range / std::max(count, 1);
    const double magnitude = std::pow(10, std::floor(std::log10(rough)));
    double step = magnitude;
    // Range 10 with count 4 gives rough 2.5 and magnitude 1, so the step is 2.5; from a low of 101
    // the marks start at 102.5.
    for (const double factor : {1.0, 2.0, 2.5, 5.0, 10.0}) {
        step = factor * magnitude;
        if (step >= rough)
            break;
    }
    QList<Mark> marks;
    // The small tolerances keep marks that rounding would push just past either end.
    for (double value = std::ceil(m_low / step - 1e-9) * step; value <= top() + step * 1e-9; value += step)
        marks.append({value, height - (value - m_low) / range * height});
    return marks;
}

} // namespace vimsel
