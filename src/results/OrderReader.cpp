#include "results/OrderReader.h"

#include "kit/NormalForm.h"
#include "kit/OutsideText.h"
#include "results/DisplayOrder.h"
#include "results/HtmlReading.h"
#include "results/LatinFold.h"

#include <unicode/uchar.h>

#include <array>
#include <vector>

namespace vimsel {

namespace {

enum class Kind : quint8 {
    letter,
    // Nothing the reader sees as a mark: blanks, invisible characters,
    // combining marks, Markdown's emphasis.
    gap,
    lineBreak,
    clauseBreak,
    // A hyphen or an apostrophe: alone between letters it joins them into
    // one word; elsewhere a hyphen is a dash.
    joiner,
    // ")" or "]", which close a numbering.
    closer,
    other,
};

bool isLineBreak(char32_t c)
{
    return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

bool isHyphen(char32_t c)
{
    return c == u'-' || c == 0x2010 || c == 0x2011 || c == 0x058A || c == 0x05BE || c == 0x30A0;
}

bool isApostrophe(char32_t c)
{
    return c == u'\'' || c == 0x2019 || c == 0x02BC;
}

// Slashes, bullets and the signs that read as "and".
bool isSeparatorSign(char32_t c)
{
    switch (c) {
    case u'/': case u'\\': case u'|': case u'&': case u'+':
    case 0x00B7: // middle dot
    case 0x00BB: // »
    case 0x203A: // ›
    case 0x2022: case 0x2023: case 0x2043: case 0x204C: case 0x204D: // bullets
    case 0x2027: // hyphenation point
    case 0x2044: // fraction slash
    case 0x30FB: // katakana middle dot
        return true;
    default:
        return false;
    }
}

bool isDefaultIgnorable(char32_t c)
{
    return u_hasBinaryProperty(UChar32(c), UCHAR_DEFAULT_IGNORABLE_CODE_POINT);
}

// What a character is to the reader; `previous` is the one before it.
Kind kindOfAny(char32_t c, char32_t previous)
{
    if (isLineBreak(c))
        return Kind::lineBreak;
    if (c == u'*' || c == u'~' || c == u'`')
        return Kind::gap;
    if (isHyphen(c) || isApostrophe(c))
        return Kind::joiner;
    if (c == u')' || c == u']')
        return Kind::closer;
    // "->" "=>" ">>" "~>"
    if (c == u'>')
        return previous == u'-' || previous == u'=' || previous == u'>' || previous == u'~' ? Kind::clauseBreak
                                                                                           : Kind::other;
    if (isSeparatorSign(c) || u_hasBinaryProperty(UChar32(c), UCHAR_S_TERM)
        || u_hasBinaryProperty(UChar32(c), UCHAR_TERMINAL_PUNCTUATION) || u_hasBinaryProperty(UChar32(c), UCHAR_DASH))
        return Kind::clauseBreak;
    switch (QChar::category(c)) {
    case QChar::Letter_Uppercase:
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
    case QChar::Letter_Modifier:
    case QChar::Letter_Other:
    case QChar::Number_DecimalDigit:
    case QChar::Number_Letter:
    case QChar::Number_Other:
    case QChar::Mark_SpacingCombining:
        // Invisible fillers are letters by category (U+3164, U+115F).
        return isDefaultIgnorable(c) ? Kind::gap : Kind::letter;
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Mark_NonSpacing:
    case QChar::Mark_Enclosing:
    case QChar::Punctuation_Connector:
        return Kind::gap;
    case QChar::Symbol_Math:
        // Arrows and bullets; "<" and "=" only as part of an arrow.
        return c == u'<' || c == u'=' ? Kind::other : Kind::clauseBreak;
    case QChar::Symbol_Other:
        return isDefaultIgnorable(c) ? Kind::gap : Kind::clauseBreak;
    default:
        return isDefaultIgnorable(c) ? Kind::gap : Kind::other;
    }
}

// As kindOfAny(), ASCII looked up.
Kind kindOf(char32_t c, char32_t previous)
{
    static const std::array<Kind, 128> ascii = [] {
        std::array<Kind, 128> made{};
        for (char32_t each = 0; each < 128; ++each)
            made[each] = kindOfAny(each, 0);
        return made;
    }();
    if (c >= 128 || c == u'>')
        return kindOfAny(c, previous);
    return ascii[c];
}

bool isMark(char32_t c)
{
    const QChar::Category category = QChar::category(c);
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_Enclosing;
}

// A numbering's label: up to three digits, one letter, or a Roman number
// up to twelve.
bool isLabel(const uint* letters, qsizetype count)
{
    if (count == 1)
        return true;
    if (count > 4)
        return false;
    bool digits = true;
    bool roman = true;
    char lower[5] = {};
    for (qsizetype at = 0; at < count; ++at) {
        const uint c = letters[at];
        digits = digits && c >= u'0' && c <= u'9';
        lower[at] = c < 128 ? char(c | 0x20) : '?';
        roman = roman && (lower[at] == 'i' || lower[at] == 'v' || lower[at] == 'x');
    }
    if (digits)
        return count <= 3;
    if (!roman)
        return false;
    for (const char* numeral : {"ii", "iii", "iv", "vi", "vii", "viii", "ix", "xi", "xii"}) {
        if (qstrcmp(lower, numeral) == 0)
            return true;
    }
    return false;
}

struct Word {
    // Where its folded letters stand in the reading's folded text.
    qsizetype start = 0;
    qsizetype length = 0;
    // At the start of a clause.
    bool startsClause = false;
    // Only gaps, or gaps and one mark, stand between the word before and
    // this one: spaced letters read on into it.
    bool joinsBefore = false;
    // One hyphen or apostrophe alone joins it to the word before: the
    // word before does not end there.
    bool continuesBefore = false;
    // Neither a combining mark nor a joiner stands right before it: a word
    // of its own, not the rest of one.
    bool startsWord = false;
    bool label = false;
};

// What stands between two words.
struct Between {
    qsizetype characters = 0;
    // Characters other than gaps and line breaks, and the kind of the last.
    qsizetype visible = 0;
    Kind lastVisible = Kind::gap;
    // A line break, a clause break or a dash.
    bool breaks = false;
    // The first visible one closes a numbering.
    bool closes = false;
    bool endsInCombiningMark = false;

    void take(char32_t c, Kind kind)
    {
        ++characters;
        if (kind == Kind::lineBreak || kind == Kind::clauseBreak || (kind == Kind::joiner && isHyphen(c)))
            breaks = true;
        if (kind != Kind::gap && kind != Kind::lineBreak) {
            closes = closes || (visible == 0 && kind == Kind::closer);
            ++visible;
            lastVisible = kind;
        }
        endsInCombiningMark = isMark(c);
    }
};

// The words of a reading as the reader compares them, their folded letters
// one after the other.
struct Words {
    QString folded;
    std::vector<Word> list;
};

// None when they can't be folded.
std::optional<Words> wordsOf(const QString& reading, LatinFold& fold)
{
    const QList<uint> points =
        NormalForm::of(OutsideText::wellFormed(reading), QString::NormalizationForm_KD).toUcs4();
    Words read;
    read.folded.reserve(points.size() + 16);
    std::vector<Word>& words = read.list;
    Between between;
    char32_t previous = 0;
    const qsizetype count = points.size();
    for (qsizetype at = 0; at < count;) {
        const char32_t c = points[at];
        const Kind kind = kindOf(c, previous);
        if (kind != Kind::letter) {
            between.take(c, kind);
            previous = c;
            ++at;
            continue;
        }
        const qsizetype first = at;
        do
            ++at;
        while (at < count && kindOf(points[at], 0) == Kind::letter);
        const uint* const letters = points.constData() + first;
        const qsizetype length = at - first;
        previous = letters[length - 1];
        Word word;
        word.start = read.folded.size();
        if (!fold.append(reinterpret_cast<const char32_t*>(letters), length, read.folded))
            return std::nullopt;
        word.length = read.folded.size() - word.start;
        const bool opens = words.empty();
        word.continuesBefore = !opens && between.characters == 1 && between.lastVisible == Kind::joiner;
        word.joinsBefore = !opens && (word.continuesBefore || between.visible <= 1);
        word.startsClause =
            opens || (between.breaks && !word.continuesBefore) || (between.closes && words.back().label);
        word.startsWord = !word.continuesBefore && !between.endsInCombiningMark;
        word.label = isLabel(letters, length);
        words.push_back(word);
        between = Between();
    }
    return read;
}

} // namespace

OrderReader::OrderReader(const QStringList& verbs)
{
    LatinFold fold;
    const auto add = [this, &fold](const QString& word, QSet<QString>& into) {
        const std::optional<QString> folded = fold.word(word);
        if (!folded)
            return false;
        into.insert(*folded);
        m_longest = std::max(m_longest, folded->size());
        return true;
    };
    m_ready = true;
    for (const QString& verb : verbs)
        m_ready = add(verb, m_verbs) && m_ready;
    // "after that" as its letters spell on.
    for (const char* lead : {"and", "then", "please", "so", "next", "also", "ok", "okay", "finally", "afterwards",
                             "afterward", "afterthat"})
        m_ready = add(QString::fromLatin1(lead), m_leads) && m_ready;
}

std::optional<bool> OrderReader::readsOrder(const QString& reading, LatinFold& fold) const
{
    const std::optional<Words> read = wordsOf(reading, fold);
    if (!read)
        return std::nullopt;
    const std::vector<Word>& words = read->list;
    const QStringView folded(read->folded);
    // Words that stand after a joining word.
    std::vector<bool> afterLead(words.size() + 1, false);
    QString spelled;
    for (size_t at = 0; at < words.size(); ++at) {
        const bool order = words[at].startsClause || afterLead[at];
        if (!order && !words[at].startsWord)
            continue;
        // The word, and the words spaced from it one by one, read on as
        // long as one of ours could still be spelled; a spelling counts
        // where its last word ends.
        spelled.truncate(0);
        for (size_t end = at; end < words.size(); ++end) {
            if ((end > at && !words[end].joinsBefore) || spelled.size() + words[end].length > m_longest)
                break;
            spelled += folded.sliced(words[end].start, words[end].length);
            if (end + 1 < words.size() && words[end + 1].continuesBefore)
                continue;
            if (order && m_verbs.contains(spelled))
                return true;
            if (m_leads.contains(spelled))
                afterLead[end + 1] = true;
        }
    }
    return false;
}

bool OrderReader::findsOrder(const QString& text) const
{
    if (!m_ready)
        return true;
    QStringList readings{text};
    if (HtmlReading::hasMarkup(text)) {
        const std::optional<QString> shown = HtmlReading::shown(text);
        if (!shown)
            return true;
        if (*shown != text)
            readings.append(*shown);
    }
    for (qsizetype at = 0, stored = readings.size(); at < stored; ++at) {
        if (DisplayOrder::canReorder(readings.at(at)))
            readings.append(DisplayOrder::of(readings.at(at)));
    }
    LatinFold fold;
    for (const QString& reading : readings) {
        const std::optional<bool> order = readsOrder(reading, fold);
        if (!order || *order)
            return true;
    }
    return false;
}

} // namespace vimsel
