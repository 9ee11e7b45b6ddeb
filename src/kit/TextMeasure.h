#pragma once

#include <QFont>
#include <QSizeF>
#include <QString>

namespace vimsel {

// The one place views measure text, so layout rules that depend on text
// size can be checked without drawing. Main thread; needs a QGuiApplication.
class TextMeasure {
public:
    TextMeasure() = delete;

    // One line: the advance width and the font's line height.
    static QSizeF line(const QString& text, const QFont& font);
    static qreal width(const QString& text, const QFont& font);
    static qreal lineHeight(const QFont& font);

    struct Wrapped {
        QSizeF size;   // widest line, height of all lines
        int lines = 0;
    };
    // The text wrapped at word boundaries (anywhere inside a word that is
    // too long) within `maxWidth`, the way a wrapping text item lays it out.
    static Wrapped wrapped(const QString& text, const QFont& font, qreal maxWidth);
};

} // namespace vimsel
