/*
 * Turns a phrase into a sentence: "red panda" becomes "Red panda."
 */
#include "Sentence.h"

#include "kit/Graphemes.h"

namespace vimsel {

QString asSentence(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    const QString first = Graphemes::left(trimmed, 1);
    // Skips by the original's length, since upper-casing can lengthen it: "ß" gives "SS".
    QString sentence = first.toUpper() + trimmed.mid(first.size());
    if (!sentence.endsWith(u'.') && !sentence.endsWith(u'?'))
        sentence += u'.';
    return sentence;
}

} // namespace vimsel
