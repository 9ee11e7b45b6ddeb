#include "dictation/BasicTidy.h"

#include "dictation/LiteralReplace.h"
#include "dictation/Vocabulary.h"

namespace vimsel {

namespace {

QString replaceAll(const QString& text, const QString& pattern, const QString& literal)
{
    return replaceLiterally(text, unicodePattern(pattern), literal);
}

// The last code point of a non-empty text.
char32_t lastCodePoint(const QString& text)
{
    const qsizetype n = text.size();
    if (n >= 2 && text.at(n - 1).isLowSurrogate() && text.at(n - 2).isHighSurrogate())
        return QChar::surrogateToUcs4(text.at(n - 2), text.at(n - 1));
    return text.at(n - 1).unicode();
}

QString finalMark(const QString& text)
{
    static const QRegularExpression sentenceEnds(QStringLiteral("[.!?\\n]"));
    QStringList sentences = text.split(sentenceEnds, Qt::SkipEmptyParts);
    if (sentences.isEmpty())
        sentences.append(text);
    const QStringList words = sentences.last().split(u' ', Qt::SkipEmptyParts);
    const QString first = words.isEmpty() ? QString() : words.first().toLower();
    return questionWords().contains(first) ? QStringLiteral("?") : QStringLiteral(".");
}

} // namespace

const QStringList& questionWords()
{
    static const QStringList words{
        QStringLiteral("what"),  QStringLiteral("when"),  QStringLiteral("where"), QStringLiteral("who"),
        QStringLiteral("why"),   QStringLiteral("how"),   QStringLiteral("which"), QStringLiteral("can"),
        QStringLiteral("could"), QStringLiteral("would"), QStringLiteral("will"),  QStringLiteral("should"),
        QStringLiteral("do"),    QStringLiteral("does"),  QStringLiteral("did"),   QStringLiteral("is"),
        QStringLiteral("are"),   QStringLiteral("was"),   QStringLiteral("were"),  QStringLiteral("have"),
        QStringLiteral("has"),   QStringLiteral("shall"), QStringLiteral("may"),
    };
    return words;
}

const QList<std::pair<QString, QString>>& spokenPunctuation()
{
    static const QList<std::pair<QString, QString>> pairs{
        {QStringLiteral("(?i)\\s*\\bnew paragraph\\b[,.]?\\s*"), QStringLiteral("\n\n")},
        {QStringLiteral("(?i)\\s*\\bnew line\\b[,.]?\\s*"), QStringLiteral("\n")},
        {QStringLiteral("(?i)\\s*\\bquestion mark\\b"), QStringLiteral("?")},
        {QStringLiteral("(?i)\\s*\\bexclamation (?:mark|point)\\b"), QStringLiteral("!")},
        {QStringLiteral("(?i)\\s*\\bfull stop\\b"), QStringLiteral(".")},
        {QStringLiteral("(?i)\\s*\\bcomma\\b"), QStringLiteral(",")},
        {QStringLiteral("(?i)\\s*\\bsemicolon\\b"), QStringLiteral(";")},
    };
    return pairs;
}

QString dropFinalSinglePeriod(const QString& text)
{
    if (text.endsWith(u'.') && !text.endsWith(QStringLiteral("...")))
        return text.chopped(1);
    return text;
}

QString removeFillers(const QString& text)
{
    return replaceAll(text, QStringLiteral("(?i)(?<![\\w'])(?:um+|uh+|erm+|er|ah+|hmm+|mhm|uh-huh)(?![\\w'])[,.]?\\s*"),
                      QString());
}

QString applySpokenPunctuation(const QString& text)
{
    QString result = text;
    for (const auto& [pattern, replacement] : spokenPunctuation())
        result = replaceAll(result, pattern, replacement);
    return result;
}

QString collapseRepeatedWords(const QString& text)
{
    return QString(text).replace(unicodePattern(QStringLiteral("(?i)\\b(\\w+)(?:[\\s,]+\\1\\b)+")),
                                 QStringLiteral("\\1"));
}

QString fixSpacing(const QString& text)
{
    QString result = text;
    result.replace(unicodePattern(QStringLiteral("[ \\t]+")), QStringLiteral(" "));
    result.replace(unicodePattern(QStringLiteral(" +([,.;:!?])")), QStringLiteral("\\1"));
    result.replace(unicodePattern(QStringLiteral("([,;:])(?=[A-Za-z])")), QStringLiteral("\\1 "));
    result.replace(unicodePattern(QStringLiteral("[,]{2,}")), QStringLiteral(","));
    result.replace(unicodePattern(QStringLiteral(" *\\n *")), QStringLiteral("\n"));
    result.replace(unicodePattern(QStringLiteral("^[\\s,.;:]+")), QString());
    return result.trimmed();
}

bool endsWithAbbreviation(const QString& text)
{
    static const QStringList abbreviations{
        QStringLiteral("a.m."), QStringLiteral("p.m."), QStringLiteral("e.g."), QStringLiteral("i.e."),
        QStringLiteral("etc."), QStringLiteral("mr."),  QStringLiteral("mrs."), QStringLiteral("ms."),
        QStringLiteral("dr."),  QStringLiteral("vs."),
    };
    const QString tail = trimSpaces(text.toLower());
    for (const QString& abbreviation : abbreviations) {
        if (tail.endsWith(abbreviation))
            return true;
    }
    return false;
}

QString capitalizeSentences(const QString& text)
{
    QString result;
    result.reserve(text.size());
    bool capitalDue = true;
    bool endMarkSeen = false;
    const QList<uint> codePoints = text.toUcs4();
    for (const uint point : codePoints) {
        const char32_t c = point;
        const QString piece = QString::fromUcs4(&c, 1);
        if (QChar::isLetter(c) && capitalDue) {
            result += piece.toUpper();
            capitalDue = false;
            endMarkSeen = false;
            continue;
        }
        result += piece;
        if (c == u'\n') {
            // The next letter starts a line; until then the capital waits.
            capitalDue = true;
        } else if (c == u'.' || c == u'!' || c == u'?') {
            endMarkSeen = true;
        } else if (QChar::isSpace(c)) {
            if (endMarkSeen) {
                endMarkSeen = false;
                if (!endsWithAbbreviation(result))
                    capitalDue = true;
            }
        } else {
            endMarkSeen = false;
            if (QChar::isDigit(c))
                capitalDue = false;
        }
    }
    return result;
}

QString finishSentences(const QString& text, WritingStyle style)
{
    if (text.isEmpty())
        return text;
    if (style == WritingStyle::veryCasual) {
        QString lowered = text.toLower();
        lowered = replaceAll(lowered, QStringLiteral("(?<![\\w'])i(?=(?:'|\\s|$))"), QStringLiteral("I"));
        return dropFinalSinglePeriod(lowered);
    }
    const QString capitalized = capitalizeSentences(text);
    const char32_t last = lastCodePoint(capitalized);
    if (!QChar::isLetter(last) && !QChar::isDigit(last))
        return capitalized;
    return capitalized + finalMark(capitalized);
}

QString basicTidy(const QString& text, WritingStyle style, const QList<VocabEntry>& vocabulary)
{
    QString result = removeFillers(text);
    result = applySpokenPunctuation(result);
    result = collapseRepeatedWords(result);
    result = applyVocabulary(result, vocabulary);
    result = fixSpacing(result);
    return finishSentences(result, style);
}

} // namespace vimsel
