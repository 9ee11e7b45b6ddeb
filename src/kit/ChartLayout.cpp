#include "kit/ChartLayout.h"

#include <QVariantMap>

#include <algorithm>
#include <cmath>

namespace vimsel {

namespace {

double niceStep(double raw)
{
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double factor : {1.0, 2.0, 2.5, 5.0, 10.0})
        if (factor * power >= raw - 1e-12 * power)
            return factor * power;
    return 10 * power;
}

QString number(double value)
{
    return QString::number(value, 'f', 3);
}

} // namespace

ChartLayout::ChartLayout(QObject* parent)
    : QObject(parent)
{
    connect(this, &ChartLayout::inputChanged, this, &ChartLayout::relayout);
}

std::pair<double, double> ChartLayout::niceDomain(double lo, double hi)
{
    lo = std::min(lo, 0.0);
    hi = std::max(hi, 0.0);
    if (!(hi - lo > 0) || !std::isfinite(hi - lo))
        return {0, 1};
    const double step = niceStep((hi - lo) / 5);
    return {std::floor(lo / step) * step, std::ceil(hi / step) * step};
}

std::pair<double, double> ChartLayout::lineXDomain(qsizetype count)
{
    return {-0.25, double(std::max<qsizetype>(count - 1, 1)) + 0.25};
}

std::pair<double, double> ChartLayout::lineYDomain(const QList<double>& values)
{
    const double lo = values.isEmpty() ? 0 : *std::min_element(values.cbegin(), values.cend());
    const double hi = values.isEmpty() ? 1 : *std::max_element(values.cbegin(), values.cend());
    double pad = (hi - lo) * 0.12;
    pad = std::max(pad, std::abs(hi) * 0.01);
    pad = std::max(pad, 0.0001);
    return {lo - pad, hi + pad};
}

QList<int> ChartLayout::labelIndexes(qsizetype count)
{
    QList<int> out;
    const qsizetype every = (count + labelCount - 1) / labelCount;
    for (qsizetype i = 0; every > 0 && i < count; i += every)
        out.append(int(i));
    return out;
}

QString ChartLayout::curvePath(const QList<QPointF>& points)
{
    if (points.isEmpty())
        return {};
    QString path = QStringLiteral("M %1 %2").arg(number(points.first().x()), number(points.first().y()));
    const auto distance = [](QPointF a, QPointF b) { return std::pow(std::hypot(b.x() - a.x(), b.y() - a.y()), 0.5); };
    for (qsizetype i = 0; i + 1 < points.size(); ++i) {
        const QPointF p0 = points.at(std::max<qsizetype>(i - 1, 0));
        const QPointF p1 = points.at(i);
        const QPointF p2 = points.at(i + 1);
        const QPointF p3 = points.at(std::min<qsizetype>(i + 2, points.size() - 1));
        const double d1 = distance(p0, p1);
        const double d2 = distance(p1, p2);
        const double d3 = distance(p2, p3);
        QPointF b1 = p1;
        QPointF b2 = p2;
        if (d1 > 1e-9 && d2 > 1e-9)
            b1 = (d1 * d1 * p2 - d2 * d2 * p0 + (2 * d1 * d1 + 3 * d1 * d2 + d2 * d2) * p1) / (3 * d1 * (d1 + d2));
        else if (d2 > 1e-9)
            b1 = p1 + (p2 - p1) / 3;
        if (d3 > 1e-9 && d2 > 1e-9)
            b2 = (d3 * d3 * p1 - d2 * d2 * p3 + (2 * d3 * d3 + 3 * d3 * d2 + d2 * d2) * p2) / (3 * d3 * (d3 + d2));
        else if (d2 > 1e-9)
            b2 = p2 - (p2 - p1) / 3;
        path += QStringLiteral(" C %1 %2 %3 %4 %5 %6")
                    .arg(number(b1.x()), number(b1.y()), number(b2.x()), number(b2.y()), number(p2.x()), number(p2.y()));
    }
    return path;
}

ChartLayout::Plot ChartLayout::plot(const QList<double>& values, const QSet<int>& labelled,
                                   const QList<double>& xValues, bool bar, double width, double height, double scale,
                                   double leftInset, double xLabelWidth)
{
    Plot out;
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

QList<double> ChartLayout::numbers() const
{
    QList<double> out;
    for (const QVariant& value : m_values)
        out.append(value.toDouble());
    return out;
}

void ChartLayout::relayout()
{
    m_bars.clear();
    m_labels.clear();
    m_points.clear();
    m_linePath.clear();
    m_areaPath.clear();
    m_hasGoalLine = false;
    const QList<double> values = numbers();
    const qsizetype n = values.size();
    const auto y = [this](double value, std::pair<double, double> domain) {
        return m_height - (value - domain.first) / (domain.second - domain.first) * m_height;
    };
    const double lo = n ? *std::min_element(values.cbegin(), values.cend()) : 0;
    const double hi = n ? *std::max_element(values.cbegin(), values.cend()) : 0;

    if (m_kind == u"bar") {
        const auto domain = niceDomain(lo, hi);
        m_zeroY = y(0, domain);
        const double band = n ? m_width / n : 0;
        for (qsizetype i = 0; i < n; ++i) {
            const double top = std::min(y(values.at(i), domain), m_zeroY);
            const double bottom = std::max(y(values.at(i), domain), m_zeroY);
            m_bars.append(QVariantMap{{QStringLiteral("x"), band * (i + (1 - barShare) / 2)},
                                      {QStringLiteral("y"), top},
                                      {QStringLiteral("width"), band * barShare},
                                      {QStringLiteral("height"), bottom - top}});
        }
        for (const int i : labelIndexes(n))
            m_labels.append(QVariantMap{{QStringLiteral("index"), i}, {QStringLiteral("x"), band * (i + 0.5)}});
    } else if (m_kind == u"line") {
        const auto xDomain = lineXDomain(n);
        const auto yDomain = lineYDomain(values);
        QList<QPointF> points;
        for (qsizetype i = 0; i < n; ++i)
            points.append({(i - xDomain.first) / (xDomain.second - xDomain.first) * m_width, y(values.at(i), yDomain)});
        for (const QPointF& point : points)
            m_points.append(QVariantMap{{QStringLiteral("x"), point.x()}, {QStringLiteral("y"), point.y()}});
        m_linePath = curvePath(points);
    } else {
        const std::optional<double> goal = m_goal.isValid() && !m_goal.isNull() ? std::optional(m_goal.toDouble())
                                                                              : std::nullopt;
        const auto domain = niceDomain(goal ? std::min(lo, *goal) : lo, goal ? std::max(hi, *goal) : hi);
        const double step = n > 1 ? m_width / (n - 1) : 0;
        QString line;
        for (qsizetype i = 0; i < n; ++i)
            line += QStringLiteral("%1 %2 %3 ").arg(i ? QLatin1Char('L') : QLatin1Char('M')).arg(number(step * i), number(y(values.at(i), domain)));
        m_linePath = line.trimmed();
        if (n > 0)
            m_areaPath = m_linePath + QStringLiteral(" L %1 %2 L 0 %2 Z").arg(number(step * (n - 1)), number(y(0, domain)));
        // The goal rule comes with the values.
        m_hasGoalLine = goal.has_value() && n > 0;
        m_goalY = goal ? y(*goal, domain) : 0;
        m_zeroY = y(0, domain);
    }
    Q_EMIT changed();
}

} // namespace vimsel
