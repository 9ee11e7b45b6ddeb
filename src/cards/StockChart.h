#pragma once

#include "cards/api/StockQuote.h"

#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>

namespace vimsel {

// The price chart of a quote: its value scale, a smooth line that never
// overshoots between two points (monotone cubic), the area under it and the
// value marks, laid out in a box of a given size.
class StockChart {
public:
    explicit StockChart(const QList<StockPoint>& points);

    // The smallest price; 0 without points.
    double low() const { return m_low; }
    // The largest price; 1 without points.
    double high() const { return m_high; }
    // The top of the scale: high, at least low + 0.01.
    double top() const { return std::max(m_high, m_low + 0.01); }

    // SVG path data of the line through the points, and of the area between
    // it and the scale's bottom; empty without points.
    QString linePath(const QSizeF& box) const;
    QString areaPath(const QSizeF& box) const;

    struct Mark {
        double value = 0;
        // From the box's top.
        double y = 0;
    };
    // About `count` round values on the scale.
    QList<Mark> marks(double height, int count = 4) const;

    // The points in the box, in time order.
    QList<QPointF> placed(const QSizeF& box) const;

private:
    QList<StockPoint> m_points;
    double m_low = 0;
    double m_high = 1;
};

} // namespace vimsel
