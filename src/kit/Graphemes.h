#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace vimsel {

// Counting and cutting text by user-perceived characters (grapheme
// clusters): "é" written as e plus a combining accent, a flag or a family
// emoji each count as one. Wherever a rule counts or cuts "characters",
// it goes through here.
class Graphemes {
public:
    static qsizetype count(const QString& text);
    // The first `n` characters (all of them when there are fewer).
    static QString left(const QString& text, qsizetype n);
    // The last `n` characters (all of them when there are fewer).
    static QString right(const QString& text, qsizetype n);
    // Offsets in UTF-16 units where characters start, plus the text's end:
    // "" gives {0}, "ab" gives {0, 1, 2}.
    static QList<qsizetype> boundaries(const QString& text);
    // The first code point of a character, which decides what kind it is;
    // 0 for none.
    static char32_t firstCodePoint(QStringView character);
    // The runs of characters that are letters or numbers (by the first code
    // point's Unicode properties) or `alsoInWords`, in order: every other
    // character splits.
    static QStringList words(const QString& text, std::optional<QChar> alsoInWords = std::nullopt);
};

} // namespace vimsel
