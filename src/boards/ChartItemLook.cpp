#include "boards/ChartItemLook.h"

#include "boards/BoardColors.h"
#include "boards/BoardNumbers.h"
#include "kit/Palette.h"
#include "kit/mark/RendersStill.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace vimsel {

namespace {

// Draws `text` so that the point `anchor` of its box (in 0…1 of its width
// and height) lies on `at`.
void drawText(QPainter& painter, const QString& text, const QFont& font, const QColor& color, QPointF at,
              QPointF anchor, const QSizeF& box = QSizeF(1e4, 1e4))
{
    const QSizeF size = ChartItemLayout::measure(text, font, box);
    const QRectF rect(at.x() - anchor.x() * size.width(), at.y() - anchor.y() * size.height(), size.width() + 1,
                      size.height() + 1);
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(rect, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text);
}

// A bar with its top corners rounded.
QPainterPath barShape(const QRectF& rect, double radius)
{
    const double r = std::min({radius, rect.width() / 2, rect.height()});
    QPainterPath path;
    path.moveTo(rect.bottomLeft());
    path.lineTo(rect.left(), rect.top() + r);
    path.quadTo(rect.topLeft(), QPointF(rect.left() + r, rect.top()));
    path.lineTo(rect.right() - r, rect.top());
    path.quadTo(rect.topRight(), QPointF(rect.right(), rect.top() + r));
    path.lineTo(rect.bottomRight());
    path.closeSubpath();
    return path;
}

} // namespace

ChartItemLook::ChartItemLook(BoardMotion& motion, const BoardMetrics& metrics, Board::Chart chart, double width,
                             double height, QObject* parent)
    : ItemLook(motion, metrics, width, parent)
    , m_layout(std::move(chart), width, height, metrics.scale)
    , m_height(height)
{
}

ChartItemLook::~ChartItemLook() = default;

int ChartItemLook::shown() const
{
    return rendersStill() ? m_layout.count() : m_count;
}

void ChartItemLook::onBegin()
{
    if (m_layout.count() > 0)
        step();
}

void ChartItemLook::step()
{
    // Cancelled or not, the reveal runs to the end.
    m_timer.reset();
    ++m_count;
    Q_EMIT changed();
    if (m_count < m_layout.count())
        m_timer = motion()->clock().after(stepSeconds, [this] { step(); });
}

void ChartItemLook::hover(const QPointF& point)
{
    const std::optional<int> at = m_layout.hoveredAt(point);
    if (at == m_hovered)
        return;
    m_hovered = at;
    Q_EMIT changed();
}

void ChartItemLook::endHover()
{
    if (!m_hovered)
        return;
    m_hovered.reset();
    Q_EMIT changed();
}

void ChartItemLook::paint(QPainter& painter) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    const ChartLayout::Plot& plot = m_layout.plot();
    const Board::Chart& chart = m_layout.chart();
    const SheetInk& ink = SheetInk::board();
    const double s = scale();
    const QColor blue = Palette::light(Palette::Name::skyInk);
    const QFont medium = m_layout.font(12, QFont::Medium);

    if (!chart.y.isEmpty())
        drawText(painter, chart.y, medium, ink.muted, QPointF(0, 2 * s), QPointF(0, 0));
    for (double tick : plot.ticks) {
        const double y = plot.plot.bottom() - (tick - plot.low) / (plot.high - plot.low) * plot.plot.height();
        painter.setPen(QPen(tick == 0 ? ink.lineStrong : ink.line, 1));
        painter.drawLine(QPointF(plot.plot.left(), y), QPointF(plot.plot.right(), y));
        drawText(painter, BoardNumbers::valueText(tick), medium, ink.muted, QPointF(plot.plot.left() - 6 * s, y),
                 QPointF(1, 0.5));
    }
    const int n = std::min({shown(), m_layout.count(), int(plot.xs.size())});
    if (n < 1)
        return;
    const std::optional<int> hovered = m_hovered && *m_hovered < n ? m_hovered : std::nullopt;
    if (m_layout.bar()) {
        const double w = std::min(plot.plot.width() / std::max(m_layout.count(), 1) * 0.6, 24 * s);
        for (int i = 0; i < n; ++i) {
            const QRectF rect(plot.xs[i] - w / 2, std::min(plot.baseline, plot.ys[i]), w,
                              std::max(std::abs(plot.ys[i] - plot.baseline), 1.0));
            QColor fill = blue;
            if (hovered == i)
                fill = BoardColors::highlight();
            else if (m_layout.projected(i))
                fill = Palette::light(Palette::Name::skyPale);
            painter.fillPath(barShape(rect, 4 * s), fill);
        }
    } else {
        QPainterPath line;
        line.moveTo(plot.xs[0], plot.ys[0]);
        for (int i = 1; i < n; ++i)
            line.lineTo(plot.xs[i], plot.ys[i]);
        if (n != 1) {
            QPainterPath area = line;
            area.lineTo(plot.xs[n - 1], plot.baseline);
            area.lineTo(plot.xs[0], plot.baseline);
            area.closeSubpath();
            QColor fill = Palette::light(Palette::Name::skyFill);
            fill.setAlphaF(0.75f);
            painter.fillPath(area, fill);
        }
        if (hovered) {
            painter.setPen(QPen(ink.muted, 1));
            painter.drawLine(QPointF(plot.xs[*hovered], plot.plot.top()), QPointF(plot.xs[*hovered], plot.baseline));
        }
        QPen stroke(blue, 2 * s, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        stroke.setMiterLimit(10);
        painter.strokePath(line, stroke);
        for (int i = 0; i < n; ++i) {
            const bool wanted = !plot.dense || plot.valued.contains(i) || hovered == i
                             || (chart.points[i].label && !chart.points[i].label->isEmpty());
            if (!wanted)
                continue;
            const double r = (hovered == i ? 6 : 4.5) * s;
            painter.setPen(QPen(ink.surface, 2));
            painter.setBrush(blue);
            painter.drawEllipse(QPointF(plot.xs[i], plot.ys[i]), r, r);
        }
    }
    for (const ChartItemLayout::Label& label : m_layout.valueLabels(n)) {
        painter.setFont(label.font);
        painter.setPen(label.color);
        painter.drawText(label.rect.adjusted(0, 0, 1, 1), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, label.text);
    }
    for (int j : plot.ticked) {
        if (j >= m_layout.count())
            continue;
        const bool lit = hovered == j;
        drawText(painter, m_layout.xLabel(j), lit ? m_layout.font(12, QFont::DemiBold) : medium,
                 lit ? ink.text : ink.muted, QPointF(plot.xs[j], plot.plot.bottom() + 12 * s), QPointF(0.5, 0));
    }
    if (!chart.x.isEmpty())
        drawText(painter, chart.x, medium, ink.muted, QPointF(plot.plot.right(), plot.plot.bottom() + 40 * s),
                 QPointF(1, 1));
    if (const std::optional<ChartItemLayout::Tooltip> tip = m_layout.tooltip(n, hovered)) {
        QPainterPath box;
        box.addRoundedRect(tip->box, 8 * s, 8 * s);
        painter.fillPath(box, ink.surface);
        // Outlined only: the dots' brush stays out of the box.
        painter.strokePath(box, QPen(ink.lineStrong, 1));
        drawText(painter, tip->title, medium, ink.muted, tip->box.topLeft() + QPointF(12 * s, 7 * s), QPointF(0, 0),
                 QSizeF(240 * s, 30 * s));
        drawText(painter, tip->value, m_layout.font(13, QFont::Bold), ink.text,
                 tip->box.topLeft() + QPointF(12 * s, 24 * s), QPointF(0, 0), QSizeF(240 * s, 30 * s));
    }
}

} // namespace vimsel
