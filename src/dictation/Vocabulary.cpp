#include "dictation/Vocabulary.h"

#include "dictation/LiteralReplace.h"

namespace vimsel {

namespace {

bool isSpaceNotLineBreak(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

} // namespace

QString trimSpaces(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isSpaceNotLineBreak(text.at(start)))
        ++start;
    while (end > start && isSpaceNotLineBreak(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

QString replaceWholeWord(const QString& word, const QString& replacement, const QString& text)
{
    const QRegularExpression pattern =
        unicodePattern(QStringLiteral("(?i)(?<![\\w])") + QRegularExpression::escape(word) + QStringLiteral("(?![\\w])"));
    return replaceLiterally(text, pattern, replacement);
}

QString applyVocabulary(const QString& text, const QList<VocabEntry>& vocabulary)
{
    QString result = text;
    for (const VocabEntry& entry : vocabulary) {
        const QString term = trimSpaces(entry.term);
        if (term.isEmpty())
            continue;
        const QStringList variants = entry.soundsLike.split(u',', Qt::SkipEmptyParts);
        for (const QString& piece : variants) {
            const QString variant = trimSpaces(piece);
            if (!variant.isEmpty())
                result = replaceWholeWord(variant, term, result);
        }
        result = replaceWholeWord(term, term, result);
    }
    return result;
}

} // namespace vimsel
