#pragma once

#include "kit/FontWeight.h"

#include <QFont>
#include <QString>
#include <QStringList>

namespace vimsel {

// The type of board views: the system face at a size, weight and letter
// spacing, and the measures the views lay themselves out with. Main thread.
class BoardFonts {
public:
    BoardFonts() = delete;

    static QFont system(double size, FontWeight weight, double tracking = 0);
    // The brand face when registered, else the system face.
    static QFont brand(double size, FontWeight weight, double tracking = 0);

    // The height of one line with `spacing` added: a wrapping text draws
    // every line this high.
    static double lineHeight(const QFont& font, double spacing);
    // The height of `text` wrapped within `width`, at most `maxLines` lines
    // (0: no limit).
    static double height(const QString& text, const QFont& font, double width, double spacing, int maxLines = 0);
    // The measure of one line, rounded up.
    static double width(const QString& text, const QFont& font);
    // The widest space-separated word, rounded up.
    static double widestWord(const QString& text, const QFont& font);
};

} // namespace vimsel
