/*
 * Counts words in one pass by counting each step from white space, or the start, into a word.
 */
#include "kit/WordCount.h"

namespace vimsel {

qsizetype wordCount(const QString& text)
{
    qsizetype words = 0;
    bool inWord = false;
    for (const QChar c : text) {
        const bool space = c.isSpace();
        if (!space && !inWord)
            ++words;
        inWord = !space;
    }
    return words;
}

} // namespace vimsel
