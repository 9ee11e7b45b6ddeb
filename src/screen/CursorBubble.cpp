#include "screen/CursorBubble.h"

#include "kit/Graphemes.h"
#include "screen/ArrowGlass.h"
#include "screen/InkPalette.h"

#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <limits>

namespace vimsel {

namespace {

constexpr double lineHeight = 19;
constexpr double maxTextWidth = 292;
constexpr double maxTextHeight = 400;

// Lays the text out in lines of 19 pt within the bubble's width.
double layOut(QTextLayout& layout, double* widest)
{
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    option.setAlignment(Qt::AlignLeft);
    layout.setTextOption(option);
    layout.beginLayout();
    double y = 0;
    *widest = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(maxTextWidth);
        line.setPosition(QPointF(0, y + (lineHeight - line.height()) / 2));
        *widest = std::max(*widest, line.naturalTextWidth());
        y += lineHeight;
    }
    layout.endLayout();
    return y;
}

} // namespace

QFont BubbleLayout::font()
{
    QFont font(QStringLiteral("Inter"));
    font.setPixelSize(13);
    return font;
}

BubbleLayout BubbleLayout::measure(const QString& text)
{
    QTextLayout layout(text, font());
    double widest = 0;
    const double height = layOut(layout, &widest);
    const double textWidth = std::ceil(widest) + 2;
    const double textHeight = std::min(std::ceil(height), maxTextHeight);
    return {{textWidth + 28, textHeight + 24}, {14, 12, textWidth, textHeight}};
}

BubblePlacement BubblePlacement::place(QSizeF size, QPointF position, const QRectF& stage,
                                       std::optional<double> screenTop, double gap)
{
    BubblePlacement placement;
    double y = 4;
    if (stage.bottom() - 8 < position.y() + 4 + size.height()) {
        y = -4 - size.height();
        placement.up = true;
    }
    if (screenTop) {
        const double lowest = *screenTop + 24 + 6;
        if (position.y() + y < lowest)
            y = lowest - position.y();
    }
    double x = gap;
    if (stage.right() - 8 < position.x() + gap + size.width()) {
        x = -gap - size.width();
        placement.left = true;
    }
    placement.frame = QRectF(QPointF(x, y), size);
    return placement;
}

QPainterPath BubblePlacement::outline() const
{
    const double w = frame.width();
    const double h = frame.height();
    const double r = std::min(h / 2, 16.0);
    // Top-left, top-right, bottom-right, bottom-left.
    double radii[4] = {r, r, r, r};
    const int near = up ? (left ? 2 : 3) : (left ? 1 : 0);
    radii[near] = 6;
    QPainterPath path;
    path.moveTo(radii[0], 0);
    path.lineTo(w - radii[1], 0);
    path.arcTo(QRectF(w - 2 * radii[1], 0, 2 * radii[1], 2 * radii[1]), 90, -90);
    path.lineTo(w, h - radii[2]);
    path.arcTo(QRectF(w - 2 * radii[2], h - 2 * radii[2], 2 * radii[2], 2 * radii[2]), 0, -90);
    path.lineTo(radii[3], h);
    path.arcTo(QRectF(0, h - 2 * radii[3], 2 * radii[3], 2 * radii[3]), 270, -90);
    path.lineTo(0, radii[0]);
    path.arcTo(QRectF(0, 0, 2 * radii[0], 2 * radii[0]), 180, -90);
    path.closeSubpath();
    return path;
}

double bubbleSeconds(const QString& text, bool readingTime)
{
    if (!readingTime)
        return 4;
    const qsizetype words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts).size();
    return std::min(std::max(double(words) * 0.34 + 1, 3.0), 12.0);
}

BubbleItem::BubbleItem(QQuickItem* parent)
    : QQuickPaintedItem(parent)
{
    setOpacity(0);
    setAntialiasing(true);
}

void BubbleItem::setContent(const QString& text, int revealed, const BubblePlacement& placement,
                            const BubbleLayout& layout)
{
    m_text = text;
    m_revealed = revealed;
    m_placement = placement;
    m_layout = layout;
    // Room for the shadow (radius 12, 8 down) round the outline.
    const QRectF frame = placement.frame.adjusted(-14, -14, 14, 22);
    setPosition(frame.topLeft());
    setSize(frame.size());
    update();
}

QPainterPath BubbleItem::drawnOutline() const
{
    if (m_text.isEmpty())
        return {};
    return m_placement.outline().translated(14, 14);
}

void BubbleItem::paint(QPainter* painter)
{
    if (m_text.isEmpty())
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    const QPointF origin(14, 14);
    const QPainterPath outline = m_placement.outline().translated(origin);
    // The shadow first: a blurred copy of the outline's alpha.
    const double ratio = 2;
    QImage alpha(int(std::ceil(width() * ratio)), int(std::ceil(height() * ratio)), QImage::Format_ARGB32_Premultiplied);
    alpha.fill(Qt::transparent);
    {
        QPainter p(&alpha);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(ratio, ratio);
        p.fillPath(outline, Qt::black);
    }
    QColor shade(0, 0, 0);
    shade.setAlphaF(0.35f);
    painter->drawImage(QRectF(0, 8, width(), height()), blurredShadow(alpha, shade, 12 * ratio));
    painter->fillPath(outline, inkColor::black);

    QTextLayout layout(m_text, BubbleLayout::font());
    const qsizetype shown = Graphemes::left(m_text, std::max(0, m_revealed)).size();
    QTextCharFormat hidden;
    hidden.setForeground(Qt::transparent);
    QTextCharFormat visible;
    visible.setForeground(Qt::white);
    layout.setFormats({{0, int(shown), visible}, {int(shown), int(m_text.size() - shown), hidden}});
    double widest = 0;
    layOut(layout, &widest);
    painter->save();
    painter->setClipRect(m_layout.textFrame.translated(origin));
    painter->setPen(Qt::white);
    layout.draw(painter, origin + m_layout.textFrame.topLeft());
    painter->restore();
}

} // namespace vimsel
