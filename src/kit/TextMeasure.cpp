#include "kit/TextMeasure.h"

#include <QFontMetricsF>
#include <QTextLayout>
#include <QTextOption>

#include <cmath>

namespace vimsel {

QSizeF TextMeasure::line(const QString& text, const QFont& font)
{
    return {width(text, font), lineHeight(font)};
}

qreal TextMeasure::width(const QString& text, const QFont& font)
{
    return QFontMetricsF(font).horizontalAdvance(text);
}

qreal TextMeasure::lineHeight(const QFont& font)
{
    return QFontMetricsF(font).height();
}

TextMeasure::Wrapped TextMeasure::wrapped(const QString& text, const QFont& font, qreal maxWidth)
{
    Wrapped result;
    if (!std::isfinite(maxWidth) || maxWidth <= 0)
        maxWidth = 0;
    QString content = text;
    content.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(content, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal y = 0;
    qreal widest = 0;
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(maxWidth);
        line.setPosition({0, y});
        y += line.height();
        widest = std::max(widest, line.naturalTextWidth());
        ++result.lines;
    }
    layout.endLayout();
    result.size = {widest, y};
    return result;
}

} // namespace vimsel
