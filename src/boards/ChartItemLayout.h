#pragma once

#include "boards/api/Board.h"
#include "kit/ChartLayout.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QRectF>
#include <QString>

#include <optional>

namespace vimsel {

// Every decision a chart item draws by: the insets its plot needs, the x
// labels, which points are projections, the value labels that fit without
// colliding, the point under the pointer, the tooltip and the spoken text.
class ChartItemLayout {
public:
    ChartItemLayout(Board::Chart chart, double width, double height, double scale);

    struct Label {
        QRectF rect;
        QString text;
        QFont font;
        QColor color;
        bool operator==(const Label&) const = default;
    };
    struct Tooltip {
        QRectF box;
        QString title;
        QString value;
    };

    const Board::Chart& chart() const { return m_chart; }
    const ChartLayout::Plot& plot() const { return m_plot; }
    bool bar() const { return m_chart.kind == QLatin1String("bar"); }
    double scale() const { return m_scale; }
    int count() const { return int(m_chart.points.size()); }
    QString xLabel(int index) const;
    bool projected(int index) const;
    // The value labels of the first `shown` points, earlier ones winning
    // where two would collide.
    QList<Label> valueLabels(int shown) const;
    std::optional<Tooltip> tooltip(int shown, std::optional<int> hovered) const;
    // The point nearest the pointer within 12 points of the plot; ties go
    // to the lower index.
    std::optional<int> hoveredAt(const QPointF& point) const;
    QString accessibleName() const;
    QString pointDescription(int index) const;

    // The texts of the chart: medium 12, bold 13 and semibold 12, scaled.
    QFont font(double size, int weight) const;
    // The size of `text` laid out within `box`.
    static QSizeF measure(const QString& text, const QFont& font, const QSizeF& box);

private:
    Board::Chart m_chart;
    double m_width;
    double m_height;
    double m_scale;
    ChartLayout::Plot m_plot;
};

} // namespace vimsel
