#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;

namespace vimsel {

// How a text is set on a printed page.
struct PageTextStyle {
    QFont font;
    QColor color;
    Qt::Alignment alignment = Qt::AlignLeft;
    // Points added between lines.
    qreal lineSpacing = 0;
    // Points added after every character.
    qreal kern = 0;
};

// Text on a printed page, wrapped at word boundaries into a box whose last
// visible line ends in an ellipsis when the rest does not fit. Lengths are
// points.
class PageText {
public:
    static constexpr qreal measureLimit = 2000;

    // The wrapped text's height within `width`, up to the next whole point,
    // at most 2000.
    static qreal height(const QString& text, const PageTextStyle& style, qreal width);
    // One line's advance width.
    static qreal width(const QString& text, const PageTextStyle& style);
    static void draw(QPainter& painter, const QString& text, const PageTextStyle& style, const QRectF& box);
    // One line right-aligned in `box`, every digit centred in a cell as wide
    // as the widest digit, so that numbers keep their width.
    static void drawWithEvenDigits(QPainter& painter, const QString& text, const PageTextStyle& style,
                                   const QRectF& box);
};

} // namespace vimsel
