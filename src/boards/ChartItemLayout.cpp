/*
 * Places a chart's value labels and tooltip, finds the point under the pointer and words the
 * points for accessibility. The constructor plots twice, first to learn the ticks and then with
 * the measured widths of the texts, and the geometry queries read the resulting m_plot.
 * valueLabels() and tooltip() look only at the first `shown` points, while hoveredAt() and
 * accessibleName() cover them all.
 */
#include "boards/ChartItemLayout.h"

#include "boards/BoardColors.h"
#include "boards/BoardFonts.h"
#include "boards/BoardNumbers.h"
#include "kit/TextMeasure.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace vimsel {

namespace {

bool hasText(const std::optional<QString>& label)
{
    return label && !label->isEmpty();
}

} // namespace

ChartItemLayout::ChartItemLayout(Board::Chart chart, double width, double height, double scale)
    : m_chart(std::move(chart))
    , m_width(width)
    , m_height(height)
    , m_scale(scale)
{
    // `chart` has been moved into m_chart by now, so the body reads the member only.
    QList<double> ys;
    QList<double> xs;
    QSet<int> labelled;
    for (int i = 0; i < count(); ++i) {
        ys << m_chart.points[i].y;
        xs << m_chart.points[i].x;
        if (hasText(m_chart.points[i].label))
            labelled.insert(i);
    }
    const QFont measuring = font(12, QFont::Medium);
    // A first pass with 40 for both widths, used only for its ticks: the room an axis needs
    // depends on its tick texts, which are known only after a plot.
    const ChartLayout::Plot first = ChartLayout::plot(ys, {}, xs, bar(), width, height, scale, 40, 40);
    double tickWidth = first.ticks.isEmpty() ? 20 : 0;
    for (double tick : first.ticks)
        tickWidth = std::max(tickWidth, BoardFonts::width(BoardNumbers::valueText(tick), measuring));
    double labelWidth = count() ? 0 : 30;
    for (int i = 0; i < count(); ++i)
        labelWidth = std::max(labelWidth, BoardFonts::width(xLabel(i), measuring));
    // The final plot, with the widest texts found. At a scale of 1, tick texts 31 and 38 wide give
    // the axis 48.
    m_plot = ChartLayout::plot(ys, labelled, xs, bar(), width, height, scale, tickWidth + 10 * scale, labelWidth);
}

QFont ChartItemLayout::font(double size, int weight) const
{
    // Weights other than Bold and DemiBold come out as Medium.
    FontWeight w = FontWeight::Medium;
    if (weight == QFont::Bold)
        w = FontWeight::Bold;
    else if (weight == QFont::DemiBold)
        w = FontWeight::Semibold;
    return BoardFonts::system(size * m_scale, w);
}

QSizeF ChartItemLayout::measure(const QString& text, const QFont& font, const QSizeF& box)
{
    const TextMeasure::Wrapped wrapped = TextMeasure::wrapped(text, font, box.width());
    // Rounded up so that no fraction of the text is lost, then held to the box: a text of 51.2 by
    // 14.5 in a box of 220 by 40 takes 52 by 15.
    return {std::min(std::ceil(wrapped.size.width()), box.width()), std::min(std::ceil(wrapped.size.height()), box.height())};
}

QString ChartItemLayout::xLabel(int index) const
{
    // Names go before x values. The list of names may be shorter than the points, whose rest then
    // show their numbers; an index past both gives an empty text.
    if (m_chart.names && index < m_chart.names->size())
        return m_chart.names->at(index);
    return index < count() ? BoardNumbers::valueText(m_chart.points[index].x) : QString();
}

bool ChartItemLayout::projected(int index) const
{
    if (BoardNumbers::isProjection(xLabel(index)))
        return true;
    return index < count() && BoardNumbers::isProjection(m_chart.points[index].label);
}

QList<ChartItemLayout::Label> ChartItemLayout::valueLabels(int shown) const
{
    // The least of the four counts, so that an index below n is valid in the points and in both
    // lists of the plot.
    const int n = std::min({shown, count(), int(m_plot.xs.size()), int(m_plot.ys.size())});
    // The order here is the priority, as an earlier candidate takes its space first: points with
    // their own label, then the plot's valued points from the last to the first, then every bar of
    // a chart with up to 8. Repeats need no removal, since a second try for a placed label
    // collides with the first.
    QList<int> candidates;
    for (int i = 0; i < n; ++i) {
        if (hasText(m_chart.points[i].label))
            candidates << i;
    }
    QList<int> valued(m_plot.valued.cbegin(), m_plot.valued.cend());
    std::sort(valued.begin(), valued.end(), std::greater<int>());
    for (int i : valued) {
        if (i < n)
            candidates << i;
    }
    if (bar() && count() <= 8) {
        for (int i = 0; i < n; ++i)
            candidates << i;
    }
    const SheetInk& ink = SheetInk::board();
    QList<Label> placed;
    QList<QRectF> taken;
    const double s = m_scale;
    for (int i : candidates) {
        Label label;
        const std::optional<QString>& own = m_chart.points[i].label;
        if (hasText(own)) {
            label.text = *own;
            label.font = font(12, QFont::DemiBold);
            label.color = ink.text;
        } else {
            label.text = BoardNumbers::axisValueText(m_chart.points[i].y, m_chart.y);
            // The peak of a dense plot also names its x, unless it is the first or last point.
            if (m_plot.dense && i == m_plot.peak && i != 0 && i != count() - 1)
                label.text += QStringLiteral(" \u00B7 ") + xLabel(i);
            label.font = font(13, QFont::Bold);
            label.color = bar() && projected(i) ? ink.muted : ink.text;
        }
        const QSizeF size = measure(label.text, label.font, QSizeF(220 * s, 40 * s));
        // Centred on the point, then pushed in at the left edge and at 10 past the plot's right
        // one.
        double x = std::max(m_plot.xs[i] - size.width() / 2, 0.0);
        x = std::min(x, m_plot.plot.right() + 10 * s - size.width());
        const double gap = (bar() ? 6 : 10) * s;
        // y grows downwards, so min() picks the higher of baseline and point, and a bar below the
        // baseline gets its label above the baseline. With the baseline at 200, the point at 120,
        // a gap of 6 and a height of 16, the label starts at 98.
        const double y = std::max(std::min(m_plot.baseline, m_plot.ys[i]) - gap - size.height(), 0.0);
        label.rect = QRectF(QPointF(x, y), size);
        // The kept rectangles are grown too, so two labels stay at least 8 apart sideways or 4 in
        // height, scaled.
        const QRectF grown = label.rect.adjusted(-4 * s, -2 * s, 4 * s, 2 * s);
        const bool collides = std::any_of(taken.cbegin(), taken.cend(), [&grown](const QRectF& other) {
            return grown.intersects(other);
        });
        if (collides)
            continue;
        taken << grown;
        placed << label;
    }
    return placed;
}

std::optional<ChartItemLayout::Tooltip> ChartItemLayout::tooltip(int shown, std::optional<int> hovered) const
{
    const int n = std::min(shown, int(m_plot.xs.size()));
    if (!hovered || *hovered < 0 || *hovered >= n)
        return std::nullopt;
    const int h = *hovered;
    const double s = m_scale;
    Tooltip tip;
    tip.title = xLabel(h);
    const double y = m_chart.points[h].y;
    tip.value = BoardNumbers::axisValueText(y, m_chart.y);
    // If the axis added nothing to the plain number, its name follows in lower case, so that the
    // value does not stand without its meaning.
    if (tip.value == BoardNumbers::valueText(y) && !m_chart.y.isEmpty())
        tip.value += u' ' + m_chart.y.toLower();
    const QSizeF title = measure(tip.title, font(12, QFont::Medium), QSizeF(240 * s, 30 * s));
    const QSizeF value = measure(tip.value, font(13, QFont::Bold), QSizeF(240 * s, 30 * s));
    const double width = 24 * s + std::max(title.width(), value.width());
    // Goes to the left of the point and changes sides if it would pass the plot's left edge. With
    // that edge at 40, the point at 100 and a width of 90, the left place is -3, so the box starts
    // at 113, or further left where the right edge demands it.
    double x = m_plot.xs[h] - width - 13 * s;
    if (x < m_plot.plot.left())
        x = std::min(m_plot.xs[h] + 13 * s, m_plot.plot.right() - width);
    tip.box = QRectF(x, m_plot.plot.top() + 2 * s, width, 46 * s);
    return tip;
}

std::optional<int> ChartItemLayout::hoveredAt(const QPointF& point) const
{
    if (m_plot.xs.isEmpty() || !m_plot.plot.adjusted(-12, -12, 12, 12).contains(point))
        return std::nullopt;
    int nearest = 0;
    // Only the distance along x counts, and a tie keeps the earlier point. The result may be a
    // point not shown yet, which tooltip() turns down.
    for (int i = 1; i < m_plot.xs.size(); ++i) {
        if (std::abs(m_plot.xs[i] - point.x()) < std::abs(m_plot.xs[nearest] - point.x()))
            nearest = i;
    }
    return nearest;
}

QString ChartItemLayout::pointDescription(int index) const
{
    // The index must be that of a point, as it is not tested here; accessibleName() stays below
    // count().
    QString text = xLabel(index) + u' ' + BoardNumbers::valueText(m_chart.points[index].y);
    if (m_chart.points[index].label)
        text += QStringLiteral(", ") + *m_chart.points[index].label;
    return text;
}

QString ChartItemLayout::accessibleName() const
{
    QStringList parts{m_chart.y.isEmpty() ? QStringLiteral("Chart") : m_chart.y};
    for (int i = 0; i < count(); ++i)
        parts << pointDescription(i);
    return parts.join(QStringLiteral("; "));
}

} // namespace vimsel
