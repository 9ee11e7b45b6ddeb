#include "app/MenuStatusLineWidget.h"

#include "kit/BrandFonts.h"
#include "kit/TextMeasure.h"
#include "kit/BrandColors.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace vimsel {

namespace {

constexpr double partSpacing = 5;
constexpr double capSpacing = 3;
constexpr double capHeight = 20;
constexpr double capMinWidth = 20;
constexpr double capPadding = 5;
constexpr double dotSize = 7;
constexpr double leading = 20, trailing = 16, top = 5, bottom = 3;

QFont textFont()
{
    return systemFont(12, FontWeight::Medium);
}

QFont capFont()
{
    return systemFont(11, FontWeight::Semibold);
}

double capWidth(const QString& text)
{
    return std::max(capMinWidth, TextMeasure::width(text, capFont()) + 2 * capPadding);
}

QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

} // namespace

MenuStatusLineWidget::MenuStatusLineWidget(QList<MenuStatusLine::Part> parts, QWidget* parent)
    : QWidget(parent)
    , m_parts(std::move(parts))
{
    setAccessibleName(MenuStatusLine::plainText(m_parts));
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QList<double> MenuStatusLineWidget::partWidths() const
{
    QList<double> widths;
    for (const MenuStatusLine::Part& part : m_parts) {
        switch (part.kind) {
        case MenuStatusLine::Part::Kind::text:
            widths << TextMeasure::width(part.text, textFont());
            break;
        case MenuStatusLine::Part::Kind::keys: {
            double width = 0;
            for (qsizetype i = 0; i < part.keys.size(); ++i)
                width += capWidth(part.keys[i]) + (i > 0 ? capSpacing : 0);
            widths << width;
            break;
        }
        case MenuStatusLine::Part::Kind::recording:
            widths << dotSize + 1;
            break;
        }
    }
    return widths;
}

QSize MenuStatusLineWidget::sizeHint() const
{
    double width = leading + trailing;
    const QList<double> widths = partWidths();
    for (qsizetype i = 0; i < widths.size(); ++i)
        width += widths[i] + (i > 0 ? partSpacing : 0);
    const double content = std::max(capHeight, TextMeasure::lineHeight(textFont()));
    const double height = std::max(24.0, content + top + bottom);
    return QSize(int(std::ceil(width)), int(std::ceil(height)));
}

void MenuStatusLineWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor label = palette().color(QPalette::WindowText);
    const QColor secondary = withAlpha(label, 0.55);
    const QColor tertiary = withAlpha(label, 0.3);
    const double middle = top + (height() - top - bottom) / 2.0;
    const QList<double> widths = partWidths();

    double x = leading;
    for (qsizetype i = 0; i < m_parts.size(); ++i) {
        const MenuStatusLine::Part& part = m_parts[i];
        switch (part.kind) {
        case MenuStatusLine::Part::Kind::text: {
            painter.setFont(textFont());
            painter.setPen(secondary);
            const double line = TextMeasure::lineHeight(textFont());
            painter.drawText(QRectF(x, middle - line / 2, widths[i] + 1, line),
                             Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, part.text);
            break;
        }
        case MenuStatusLine::Part::Kind::keys: {
            double capX = x;
            painter.setFont(capFont());
            for (const QString& key : part.keys) {
                const QRectF cap(capX, middle - capHeight / 2, capWidth(key), capHeight);
                QPainterPath shape;
                shape.addRoundedRect(cap, 5, 5);
                // The lower edge: the same shape one point lower, behind.
                painter.fillPath(shape.translated(0, 1), tertiary);
                painter.fillPath(shape, palette().color(QPalette::Base));
                painter.setPen(QPen(tertiary, 0.5));
                painter.drawPath(shape);
                painter.setPen(label);
                painter.drawText(cap, Qt::AlignCenter, key);
                capX += cap.width() + capSpacing;
            }
            break;
        }
        case MenuStatusLine::Part::Kind::recording:
            painter.setPen(Qt::NoPen);
            painter.setBrush(BrandColors::accent());
            painter.drawEllipse(QRectF(x, middle - dotSize / 2, dotSize, dotSize));
            break;
        }
        x += widths[i] + partSpacing;
    }
}

} // namespace vimsel
