#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace vimsel {

// Counting and cutting text by user-perceived characters (grapheme
// clusters): "é" written as e plus a combining accent, a flag or a family
// emoji each count as one. A cluster of more than `longest` code points
// (a letter under thousands of marks) counts as one character per code
// point, so a cut to n characters never keeps more than n code points of
// it. No character ends inside a surrogate pair. Wherever a rule counts or
// cuts "characters", it goes through here.
class Graphemes {
public:
    static constexpr qsizetype longest = 32;

    static qsizetype count(const QString& text);
    // The first `n` characters (all of them when there are fewer).
    static QString left(const QString& text, qsizetype n);
    // The last `n` characters (all of them when there are fewer).
    static QString right(const QString& text, qsizetype n);
    // The most characters from the start whose UTF-8 takes at most `bytes`
    // (a file name's limit is in bytes).
    static QString leftBytes(const QString& text, qsizetype bytes);
    // Offsets in UTF-16 units where characters start, plus the text's end:
    // "" gives {0}, "ab" gives {0, 1, 2}; an overlong cluster gives one per
    // code point.
    static QList<qsizetype> boundaries(const QString& text);
    // The last offset at or before `offset` where a character starts (0 at
    // most), and the first at or after it (the text's size at least). The
    // first reads only the text up to a little past `offset`.
    static qsizetype startAtOrBefore(QStringView text, qsizetype offset);
    static qsizetype startAtOrAfter(QStringView text, qsizetype offset);
    // The first code point of a character, which decides what kind it is;
    // 0 for none.
    static char32_t firstCodePoint(QStringView character);
    // The runs of characters that are letters or numbers (by the first code
    // point's Unicode properties) or `alsoInWords`, in order: every other
    // character splits.
    static QStringList words(const QString& text, std::optional<QChar> alsoInWords = std::nullopt);
};

} // namespace vimsel
