/*
 * Swaps snippet triggers in a transcript for numbered markers and puts the expansions back later.
 * `mark` builds the text and the table together; `expanded` and `keepsEveryMarker` read that
 * table, while the trimming and `onlySnippetMarkers` go by the marker pattern alone and accept a
 * marker of any number.
 */
#include "dictation/SnippetMarking.h"

#include "dictation/LiteralReplace.h"
#include "kit/Graphemes.h"

#include <algorithm>

namespace vimsel {

namespace {

bool isSpaceOrPunctuation(QChar c)
{
    return c.isSpace() || c.isPunct();
}

QString trimSpaceAndPunctuation(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isSpaceOrPunctuation(text.at(start)))
        ++start;
    while (end > start && isSpaceOrPunctuation(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

QStringList triggerWords(const QString& trigger)
{
    QStringList words;
    QString word;
    // Walks whole code points, so a letter outside the basic plane is not split into surrogates.
    // "Sign-off, please" gives sign, off, please.
    for (const char32_t c : trigger.toLower().toUcs4()) {
        if (QChar::isLetterOrNumber(c) || QChar::isMark(c)) {
            word += QString::fromUcs4(&c, 1);
        } else if (!word.isEmpty()) {
            words.append(word);
            word.clear();
        }
    }
    if (!word.isEmpty())
        words.append(word);
    return words;
}

const QRegularExpression& markerPattern()
{
    static const QRegularExpression pattern = unicodePattern(QStringLiteral("⟦\\d+⟧"));
    return pattern;
}

} // namespace

SnippetMarking SnippetMarking::mark(const QString& text, const QList<Snippet>& snippets)
{
    QList<Snippet> ordered = snippets;
    // Longest first, so that "sign off formal" is taken before "sign off" can claim its beginning;
    // stable, so equal lengths keep the list's order.
    std::stable_sort(ordered.begin(), ordered.end(), [](const Snippet& a, const Snippet& b) {
        return Graphemes::count(a.trigger) > Graphemes::count(b.trigger);
    });
    SnippetMarking marking{text, {}};
    for (const Snippet& snippet : std::as_const(ordered)) {
        const QStringList words = triggerWords(snippet.trigger);
        // Without words the pattern would be two bare lookarounds, which match empty stretches of
        // text.
        if (words.isEmpty() || snippet.expansion.isEmpty())
            continue;
        QStringList escaped;
        for (const QString& word : words)
            escaped.append(QRegularExpression::escape(word));
        // For "sign off" this matches "Sign, off" and "sign - off", but not "design off" or
        // "signoff".
        const QRegularExpression pattern = unicodePattern(QStringLiteral("(?i)(?<![\\w])")
                                                          + escaped.join(QStringLiteral("[\\s,.;:!?\\-]+"))
                                                          + QStringLiteral("(?![\\w])"));
        if (!pattern.match(marking.text).hasMatch())
            continue;
        // Numbered by table size, so a snippet that is skipped or not found leaves no gap. Every
        // occurrence of one trigger gets the same marker.
        const QString marker = QStringLiteral("⟦%1⟧").arg(marking.expansions.size() + 1);
        marking.expansions.insert(marker, snippet.expansion);
        marking.text = replaceLiterally(marking.text, pattern, marker);
    }
    return marking;
}

QString SnippetMarking::expanded(const QString& marked) const
{
    // One pass, so that an expansion that looks like a marker stays as stored.
    QString result;
    qsizetype from = 0;
    QRegularExpressionMatchIterator matches = markerPattern().globalMatch(marked);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        const auto expansion = expansions.constFind(match.captured());
        // A marker the table does not know stays in the text: `from` is not moved, so the next
        // copy includes it.
        if (expansion == expansions.cend())
            continue;
        result += QStringView(marked).mid(from, match.capturedStart() - from);
        result += *expansion;
        from = match.capturedEnd();
    }
    result += QStringView(marked).mid(from);
    return result;
}

bool SnippetMarking::keepsEveryMarker(const QString& marked) const
{
    // Looks only for presence, not order or repeats; an empty table gives true.
    for (auto it = expansions.cbegin(); it != expansions.cend(); ++it) {
        if (!marked.contains(it.key()))
            return false;
    }
    return true;
}

QString SnippetMarking::trimmedToMarkers(const QString& marked)
{
    QRegularExpressionMatchIterator matches = markerPattern().globalMatch(marked);
    if (!matches.hasNext())
        return trimSpaceAndPunctuation(marked);
    // Cuts by position: ", ⟦1⟧ and ⟦2⟧." becomes "⟦1⟧ and ⟦2⟧". Words outside the outer markers
    // would go too.
    qsizetype first = -1;
    qsizetype last = 0;
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        if (first < 0)
            first = match.capturedStart();
        last = match.capturedEnd();
    }
    return marked.mid(first, last - first);
}

bool onlySnippetMarkers(const QString& text)
{
    // Empty text counts as only markers.
    QString rest = text;
    rest.remove(markerPattern());
    return trimSpaceAndPunctuation(rest).isEmpty();
}

} // namespace vimsel
