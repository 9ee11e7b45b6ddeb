#include "kit/Graphemes.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace vimsel {

namespace {

qsizetype codePoints(QStringView text)
{
    qsizetype n = 0;
    for (qsizetype i = 0; i < text.size(); ++i, ++n)
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
    return n;
}

QList<qsizetype> boundariesOf(QStringView text)
{
    QList<qsizetype> offsets{0};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), text.size());
    while (finder.toNextBoundary() > 0) {
        const qsizetype start = offsets.last();
        const qsizetype end = finder.position();
        // Qt 6.4's finder parts an emoji from an Indic letter after it
        // inside the emoji's surrogate pair: no character ends there.
        if (end < text.size() && text.at(end).isLowSurrogate() && text.at(end - 1).isHighSurrogate())
            continue;
        if (end - start > Graphemes::longest && codePoints(text.sliced(start, end - start)) > Graphemes::longest) {
            for (qsizetype i = start + 1; i < end; ++i)
                if (!(text.at(i).isLowSurrogate() && text.at(i - 1).isHighSurrogate()))
                    offsets.append(i);
        }
        offsets.append(end);
    }
    return offsets;
}

// A unit that joins nothing on either side but CR to LF: anything below
// U+0300, and the replacement character that undecodable input leaves.
bool joinsNothing(char16_t unit)
{
    return unit < 0x300 || unit == 0xFFFD;
}

// Whether a character starts at `offset` by the units around it alone.
bool plainlyStartsAt(QStringView text, qsizetype offset)
{
    const char16_t before = text[offset - 1].unicode();
    const char16_t after = text[offset].unicode();
    return joinsNothing(before) && joinsNothing(after) && !(before == u'\r' && after == u'\n');
}

} // namespace

QList<qsizetype> Graphemes::boundaries(const QString& text)
{
    return boundariesOf(text);
}

qsizetype Graphemes::startAtOrBefore(QStringView text, qsizetype offset)
{
    if (offset <= 0)
        return 0;
    if (offset >= text.size())
        return text.size();
    if (plainlyStartsAt(text, offset))
        return offset;
    // Boundaries before the end of a part are the whole text's (the rules
    // look back, and at one character ahead), and a character that crosses
    // `offset` is overlong in the part whenever it is in the whole: the
    // part reaches further than an overlong character's start.
    const qsizetype reach = offset + 2 * longest + 4;
    const QList<qsizetype> offsets = boundariesOf(reach < text.size() ? text.first(reach) : text);
    return *std::prev(std::upper_bound(offsets.cbegin(), offsets.cend(), offset));
}

qsizetype Graphemes::startAtOrAfter(QStringView text, qsizetype offset)
{
    if (offset <= 0)
        return 0;
    if (offset >= text.size())
        return text.size();
    if (plainlyStartsAt(text, offset))
        return offset;
    const QList<qsizetype> offsets = boundariesOf(text);
    return *std::lower_bound(offsets.cbegin(), offsets.cend(), offset);
}

char32_t Graphemes::firstCodePoint(QStringView character)
{
    if (character.size() >= 2 && character[0].isHighSurrogate() && character[1].isLowSurrogate())
        return QChar::surrogateToUcs4(character[0], character[1]);
    return character.isEmpty() ? 0 : character[0].unicode();
}

QStringList Graphemes::words(const QString& text, std::optional<QChar> alsoInWords)
{
    const QList<qsizetype> starts = boundaries(text);
    QStringList words;
    QString word;
    for (qsizetype i = 0; i + 1 < starts.size(); ++i) {
        const QStringView character = QStringView(text).sliced(starts[i], starts[i + 1] - starts[i]);
        if (QChar::isLetterOrNumber(firstCodePoint(character))
            || (alsoInWords && character.size() == 1 && character[0] == *alsoInWords)) {
            word += character;
        } else if (!word.isEmpty()) {
            words.append(word);
            word.clear();
        }
    }
    if (!word.isEmpty())
        words.append(word);
    return words;
}

qsizetype Graphemes::count(const QString& text)
{
    // Units that join nothing but CR LF are counted without the rules.
    qsizetype joined = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t code = text.at(i).unicode();
        if (!joinsNothing(code))
            return boundaries(text).size() - 1;
        if (code == u'\n' && i > 0 && text.at(i - 1) == u'\r')
            ++joined;
    }
    return text.size() - joined;
}

QString Graphemes::left(const QString& text, qsizetype n)
{
    if (n <= 0)
        return QString();
    if (text.size() <= n) // never more characters than UTF-16 units
        return text;
    // Where units join nothing, each starts a character but the LF of a
    // CR LF: the first n units, when the unit after them starts one too.
    const QStringView head = QStringView(text).first(n + 1);
    if (std::all_of(head.begin(), head.end(), [](QChar c) { return joinsNothing(c.unicode()) && c != u'\r'; }))
        return text.left(n);
    // A boundary before the end of a prefix is one of the whole text (the
    // rules look back, never ahead, and a cluster cut by the prefix's end is
    // split per code point only when it is overlong either way), so only a
    // prefix long enough for `n` characters is read; it grows for characters
    // of many units.
    for (qsizetype window = 2 * n + 16;; window *= 2) {
        const bool whole = window >= text.size() - 1;
        if (!whole && text[window - 1].isHighSurrogate())
            ++window;
        const QList<qsizetype> offsets = boundaries(whole ? text : text.left(window));
        // The prefix's own end is no boundary of the text.
        const qsizetype known = whole ? offsets.size() - 1 : offsets.size() - 2;
        if (n <= known)
            return text.left(offsets.at(n));
        if (whole)
            return text;
    }
}

QString Graphemes::right(const QString& text, qsizetype n)
{
    if (n <= 0)
        return QString();
    if (text.size() <= n)
        return text;
    const QList<qsizetype> offsets = boundaries(text);
    if (n >= offsets.size() - 1)
        return text;
    return text.mid(offsets.at(offsets.size() - 1 - n));
}

QString Graphemes::leftBytes(const QString& text, qsizetype bytes)
{
    if (bytes <= 0)
        return QString();
    if (text.size() * 3 <= bytes) // no UTF-16 unit takes more than 3 bytes
        return text;
    const QList<qsizetype> offsets = boundaries(text);
    qsizetype used = 0;
    for (qsizetype i = 0; i + 1 < offsets.size(); ++i) {
        used += QStringView(text).sliced(offsets[i], offsets[i + 1] - offsets[i]).toUtf8().size();
        if (used > bytes)
            return text.left(offsets[i]);
    }
    return text;
}

} // namespace vimsel
