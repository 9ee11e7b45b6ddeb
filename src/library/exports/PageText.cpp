#include "library/exports/PageText.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace vimsel {

namespace {

QFont spaced(const PageTextStyle& style)
{
    QFont font = style.font;
    if (style.kern != 0)
        font.setLetterSpacing(QFont::AbsoluteSpacing, style.kern);
    return font;
}

struct Line {
    int start = 0;
    int length = 0;
    qreal width = 0;
    qreal height = 0;
    qreal ascent = 0;
};

QList<Line> wrap(const QString& text, const QFont& font, qreal width)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QList<Line> lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        lines.append({line.textStart(), line.textLength(), line.naturalTextWidth(), line.height(), line.ascent()});
    }
    layout.endLayout();
    return lines;
}

qreal alignedX(const QRectF& box, qreal lineWidth, Qt::Alignment alignment)
{
    if (alignment & Qt::AlignHCenter)
        return box.left() + (box.width() - lineWidth) / 2;
    if (alignment & Qt::AlignRight)
        return box.right() - lineWidth;
    return box.left();
}

} // namespace

qreal PageText::height(const QString& text, const PageTextStyle& style, qreal width)
{
    qreal total = 0;
    const QList<Line> lines = wrap(text, spaced(style), width);
    for (qsizetype i = 0; i < lines.size(); ++i)
        total += lines[i].height + (i > 0 ? style.lineSpacing : 0);
    return std::min(std::ceil(total - 1e-6), measureLimit);
}

qreal PageText::width(const QString& text, const PageTextStyle& style)
{
    return QFontMetricsF(spaced(style)).horizontalAdvance(text);
}

void PageText::draw(QPainter& painter, const QString& text, const PageTextStyle& style, const QRectF& box)
{
    const QFont font = spaced(style);
    const QList<Line> lines = wrap(text, font, box.width());
    painter.save();
    painter.setFont(font);
    painter.setPen(style.color);
    const QFontMetricsF metrics(font);
    qreal y = box.top();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const Line& line = lines[i];
        const bool last = i + 1 == lines.size();
        const bool nextFits = !last && y + line.height + style.lineSpacing + lines[i + 1].height <= box.bottom() + 0.5;
        QString shown = text.mid(line.start, line.length);
        qreal shownWidth = line.width;
        if (!last && !nextFits) {
            // The last line that fits takes the rest, cut with an ellipsis.
            shown = metrics.elidedText(text.mid(line.start).simplified(), Qt::ElideRight, box.width());
            shownWidth = metrics.horizontalAdvance(shown);
        }
        painter.drawText(QPointF(alignedX(box, shownWidth, style.alignment), y + line.ascent), shown.trimmed());
        if (!last && !nextFits)
            break;
        y += line.height + style.lineSpacing;
    }
    painter.restore();
}

void PageText::drawWithEvenDigits(QPainter& painter, const QString& text, const PageTextStyle& style,
                                  const QRectF& box)
{
    const QFont font = spaced(style);
    const QFontMetricsF metrics(font);
    qreal cell = 0;
    for (QChar digit = u'0'; digit <= u'9'; digit = QChar(digit.unicode() + 1))
        cell = std::max(cell, metrics.horizontalAdvance(digit));
    qreal total = 0;
    for (QChar c : text)
        total += c.isDigit() ? cell : metrics.horizontalAdvance(c);
    painter.save();
    painter.setFont(font);
    painter.setPen(style.color);
    qreal x = box.right() - total;
    const qreal baseline = box.top() + metrics.ascent();
    QString run;
    qreal runX = x;
    const auto flush = [&] {
        if (!run.isEmpty())
            painter.drawText(QPointF(runX, baseline), run);
        run.clear();
    };
    for (QChar c : text) {
        if (c.isDigit()) {
            flush();
            const qreal advance = metrics.horizontalAdvance(c);
            painter.drawText(QPointF(x + (cell - advance) / 2, baseline), QString(c));
            x += cell;
            runX = x;
        } else {
            run += c;
            x += metrics.horizontalAdvance(c);
        }
    }
    flush();
    painter.restore();
}

} // namespace vimsel
