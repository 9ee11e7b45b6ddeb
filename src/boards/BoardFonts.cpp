#include "boards/BoardFonts.h"

#include "kit/BrandFonts.h"
#include "kit/TextMeasure.h"

#include <algorithm>
#include <cmath>

namespace vimsel {

QFont BoardFonts::system(double size, FontWeight weight, double tracking)
{
    QFont font = systemFont(size, weight);
    if (tracking != 0)
        font.setLetterSpacing(QFont::AbsoluteSpacing, tracking);
    return font;
}

QFont BoardFonts::brand(double size, FontWeight weight, double tracking)
{
    QFont font = brandFont(size, weight);
    if (tracking != 0)
        font.setLetterSpacing(QFont::AbsoluteSpacing, tracking);
    return font;
}

double BoardFonts::lineHeight(const QFont& font, double spacing)
{
    return std::ceil(TextMeasure::lineHeight(font)) + spacing;
}

double BoardFonts::height(const QString& text, const QFont& font, double width, double spacing, int maxLines)
{
    int lines = text.isEmpty() ? 1 : TextMeasure::wrapped(text, font, width).lines;
    if (maxLines > 0)
        lines = std::min(lines, maxLines);
    return std::max(lines, 1) * lineHeight(font, spacing);
}

double BoardFonts::width(const QString& text, const QFont& font)
{
    return std::ceil(TextMeasure::width(text, font));
}

double BoardFonts::widestWord(const QString& text, const QFont& font)
{
    double widest = 0;
    for (const QString& word : text.split(u' ', Qt::SkipEmptyParts))
        widest = std::max(widest, width(word, font));
    return widest;
}

} // namespace vimsel
