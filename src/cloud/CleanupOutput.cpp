/*
 * Turns a model's answer into usable text and judges whether it still says what was dictated.
 * cleanModelOutput peels wrappers from the outside in, so its steps depend on their order.
 * cleanupLooksFaithful compares lengths first, then counts how many of the longer words come from
 * the dictation or the vocabulary. Both sides of that comparison go through promptWords, so that
 * case, composition and dots make no difference.
 */
#include "cloud/CleanupOutput.h"

#include "kit/Graphemes.h"
#include "kit/NormalForm.h"

#include <QRegularExpression>
#include <QSet>
#include <QStringView>

namespace vimsel {

namespace {

// Words too common to show that the text was kept. They are compared with the output of
// promptWords, so entries must be lower case and without dots.
const QSet<QString>& cleanupStopWords()
{
    static const QSet<QString> words{
        QStringLiteral("the"),  QStringLiteral("and"),   QStringLiteral("for"),  QStringLiteral("that"),
        QStringLiteral("this"), QStringLiteral("with"),  QStringLiteral("are"),  QStringLiteral("let's"),
        QStringLiteral("lets"), QStringLiteral("you"),   QStringLiteral("your"), QStringLiteral("can"),
        QStringLiteral("will"), QStringLiteral("have"),  QStringLiteral("has"),  QStringLiteral("was"),
        QStringLiteral("were"), QStringLiteral("not"),   QStringLiteral("but"),
    };
    return words;
}

QString trimmed(const QString& text)
{
    return text.trimmed();
}

bool isNumeric(QStringView character)
{
    return QChar::isNumber(Graphemes::firstCodePoint(character));
}

} // namespace

QString cleanModelOutput(const QString& answer, const QString& dictated)
{
    QString text = trimmed(answer);
    // Markers are removed wherever they stand, not just at the ends.
    for (const char* marker : {"<transcript>", "</transcript>", "<<<", ">>>"})
        text.remove(QLatin1String(marker));

    // The colon must follow within 40 characters on the same line. "Here is the cleaned text:
    // Hello" has " text" before the colon and leaves "Hello".
    static const QRegularExpression preamble(
        QStringLiteral("^(here(?:'s| is) (?:the |your )?(?:cleaned|corrected|edited|final|rewritten)[^:\\n]{0,40}:"
                       "|(?:cleaned|final) (?:text|transcript|output):|output:)\\s*"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    const QRegularExpressionMatch lead = preamble.match(text);
    if (lead.hasMatch())
        text.remove(0, lead.capturedLength());

    const QLatin1String fence("```");
    // The opening pattern also takes a language tag: "```text", a line break, "Hi", a line break
    // and "```" leave "Hi" after the trim below.
    if (text.startsWith(fence) && text.endsWith(fence) && !dictated.contains(fence)) {
        static const QRegularExpression opening(QStringLiteral("^```[a-zA-Z]*\\n?"),
                                                QRegularExpression::UseUnicodePropertiesOption);
        const QRegularExpressionMatch open = opening.match(text);
        text.remove(0, open.capturedLength());
        text.chop(qMin<qsizetype>(3, text.size()));
    }
    text = trimmed(text);

    const std::pair<QChar, QChar> quotes[] = {{QChar(0x22), QChar(0x22)}, {QChar(0x201C), QChar(0x201D)}};
    for (const auto& [opening, closing] : quotes) {
        // A lone quotation mark both starts and ends the text, so the count keeps it from being
        // taken for a pair.
        if (Graphemes::count(text) > 1 && text.startsWith(opening) && text.endsWith(closing)
            && !dictated.startsWith(opening)) {
            text = trimmed(text.mid(1, text.size() - 2));
        }
    }
    return text;
}

QStringList promptWords(const QString& text)
{
    // Canonically equal spellings ("é" as one or two code points) are one word.
    QString lower = NormalForm::of(text.toLower(), QString::NormalizationForm_C);
    // Without dots, "e.g." and "eg" are the same word.
    lower.remove(QLatin1Char('.'));
    return Graphemes::words(lower, u'\'');
}

bool cleanupLooksFaithful(const QString& cleaned, const QString& dictated, const QList<VocabEntry>& vocabulary)
{
    if (cleaned.isEmpty())
        return false;
    const double outputLength = double(Graphemes::count(cleaned));
    const qsizetype inputCount = Graphemes::count(dictated);
    const double ratio = outputLength / double(qMax<qsizetype>(inputCount, 1));
    // Short dictations have an upper limit only: 10 characters may grow to 35. From 25 characters
    // on both limits hold, so 100 characters must come back as 30 to 180.
    if (inputCount < 25 ? ratio > 3.5 : (ratio < 0.3 || ratio > 1.8))
        return false;

    QSet<QString> known;
    for (const QString& word : promptWords(dictated))
        known.insert(word);
    for (const VocabEntry& entry : vocabulary) {
        for (const QString& word : promptWords(entry.term))
            known.insert(word);
    }
    QStringList longKnown;
    for (const QString& word : std::as_const(known)) {
        // Shorter words must match exactly; as prefixes they would fit too many unrelated words.
        if (Graphemes::count(word) >= 4)
            longKnown.append(word);
    }

    qsizetype content = 0;
    qsizetype matches = 0;
    for (const QString& word : promptWords(cleaned)) {
        const QList<qsizetype> starts = Graphemes::boundaries(word);
        // The boundaries include the end of the word, so a word of n characters has n + 1 of them.
        if (starts.size() - 1 < 3 || cleanupStopWords().contains(word))
            continue;
        bool allNumeric = true;
        for (qsizetype i = 0; i + 1 < starts.size() && allNumeric; ++i)
            allNumeric = isNumeric(QStringView(word).sliced(starts[i], starts[i + 1] - starts[i]));
        // Numbers are not counted, so "twenty" rewritten as "20" does not weigh against the
        // answer.
        if (allNumeric)
            continue;
        ++content;
        bool match = known.contains(word);
        // A prefix in either direction allows for endings: "meetings" matches a dictated
        // "meeting", and "meet" does too.
        for (qsizetype i = 0; !match && i < longKnown.size(); ++i)
            match = word.startsWith(longKnown[i]) || longKnown[i].startsWith(word);
        if (match)
            ++matches;
    }
    // With fewer than four counted words the share says little, so the length test alone decides.
    if (content < 4)
        return true;
    // Of five counted words, three must match.
    return double(matches) / double(content) >= 0.6;
}

} // namespace vimsel
