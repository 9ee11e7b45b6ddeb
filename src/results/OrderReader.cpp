#include "results/OrderReader.h"

#include "kit/NormalForm.h"
#include "kit/OutsideText.h"

#include <unicode/uchar.h>
#include <unicode/uspoof.h>

#include <array>
#include <optional>
#include <vector>

namespace vimsel {

namespace {

// Unicode's confusable skeleton of `text`, lower-cased: "Ѕеnd" and "send"
// both give "send", "0rder" gives "order", "m" gives "rn". None without
// ICU's confusables data.
std::optional<QString> skeleton(QStringView text)
{
    static USpoofChecker* const checker = [] {
        UErrorCode status = U_ZERO_ERROR;
        USpoofChecker* opened = uspoof_open(&status);
        return U_SUCCESS(status) ? opened : nullptr;
    }();
    if (!checker)
        return std::nullopt;
    // A character's skeleton is at most a few characters long.
    std::u16string out(size_t(text.size()) * 4 + 16, u'\0');
    for (int attempt = 0; attempt < 2; ++attempt) {
        UErrorCode status = U_ZERO_ERROR;
        const int32_t length = uspoof_getSkeleton(checker, 0, reinterpret_cast<const UChar*>(text.utf16()),
                                                  int32_t(text.size()), reinterpret_cast<UChar*>(out.data()),
                                                  int32_t(out.size()), &status);
        if (status == U_BUFFER_OVERFLOW_ERROR) {
            out.resize(size_t(length));
            continue;
        }
        if (U_FAILURE(status))
            return std::nullopt;
        return QString::fromUtf16(out.data(), length).toLower();
    }
    return std::nullopt;
}

enum class Kind : quint8 { word, gap, lineBreak, sentenceEnd, other };

bool isLineBreak(char32_t c)
{
    return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

// What a character is to the reader. Invisible characters are gaps, like
// blanks: the reader sees no letter there.
Kind kindOf(char32_t c)
{
    if (isLineBreak(c))
        return Kind::lineBreak;
    if (c == u'.' || c == u'!' || c == u'?' || c == u';' || c == 0x3002)
        return Kind::sentenceEnd;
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
    case QChar::Punctuation_Connector:
        // Invisible fillers are letters by category (U+3164, U+115F).
        return u_hasBinaryProperty(UChar32(c), UCHAR_DEFAULT_IGNORABLE_CODE_POINT) ? Kind::gap : Kind::word;
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Mark_NonSpacing:
    case QChar::Mark_Enclosing:
        return Kind::gap;
    default:
        return u_hasBinaryProperty(UChar32(c), UCHAR_DEFAULT_IGNORABLE_CODE_POINT) ? Kind::gap : Kind::other;
    }
}

// The skeletons of the ASCII letters, digits and "_", which most words are
// made of, looked up rather than asked of ICU.
const std::array<QString, 128>& asciiSkeletons()
{
    static const std::array<QString, 128> table = [] {
        std::array<QString, 128> made;
        for (char16_t c = 0; c < 128; ++c) {
            if (kindOf(c) == Kind::word)
                made[c] = skeleton(QStringView(&c, 1)).value_or(QString());
        }
        return made;
    }();
    return table;
}

std::optional<QString> foldedWord(QStringView word)
{
    const std::array<QString, 128>& ascii = asciiSkeletons();
    QString out;
    out.reserve(word.size());
    for (const QChar c : word) {
        if (c.unicode() >= 128 || ascii[c.unicode()].isEmpty())
            return skeleton(word);
        out += ascii[c.unicode()];
    }
    return out;
}

struct Word {
    QString folded;
    // The characters between the word before and this one hold a line
    // break or a sentence end (or this word is the first).
    bool startsSentence = false;
    // Only gaps stand between the word before and this one.
    bool joinsBefore = false;
    // No combining mark stands right before it: a word of its own, not the
    // rest of one a mark cut.
    bool startsWord = false;
};

// The text's characters in their compatibility decomposition ("ｓ" as
// "s", "…" as "...", "é" as "e" and its accent), lower-cased.
std::vector<char32_t> decomposed(const QString& text)
{
    const QList<uint> points = NormalForm::of(OutsideText::wellFormed(text), QString::NormalizationForm_KD).toUcs4();
    std::vector<char32_t> out;
    out.reserve(size_t(points.size()));
    for (const uint point : points)
        out.push_back(QChar::toLower(char32_t(point)));
    return out;
}

// The words of a text as the reader compares them; none when they can't
// be folded.
std::optional<std::vector<Word>> wordsOf(const QString& text)
{
    const std::vector<char32_t> points = decomposed(text);
    std::vector<Word> words;
    Word next;
    next.startsSentence = true;
    next.startsWord = true;
    bool onlyGaps = false;
    bool sentenceEnded = false;
    QString letters;
    const size_t count = points.size();
    for (size_t at = 0; at < count;) {
        const char32_t c = points[at];
        const Kind kind = kindOf(c);
        if (kind == Kind::word) {
            letters.clear();
            for (; at < count && kindOf(points[at]) == Kind::word; ++at)
                letters += QChar::fromUcs4(points[at]);
            std::optional<QString> folded = foldedWord(letters);
            if (!folded)
                return std::nullopt;
            next.folded = std::move(*folded);
            next.joinsBefore = !words.empty() && onlyGaps;
            words.push_back(std::move(next));
            next = Word();
            onlyGaps = true;
            sentenceEnded = false;
            continue;
        }
        // A sentence ends at "。", or at "." "!" "?" or ";" once a blank
        // follows (closing quotes and brackets may stand between).
        if (kind == Kind::lineBreak || c == 0x3002 || (sentenceEnded && kind == Kind::gap))
            next.startsSentence = true;
        sentenceEnded = sentenceEnded || kind == Kind::sentenceEnd;
        if (kind != Kind::gap && kind != Kind::lineBreak)
            onlyGaps = false;
        const QChar::Category category = QChar::category(c);
        next.startsWord = category != QChar::Mark_NonSpacing && category != QChar::Mark_Enclosing;
        ++at;
    }
    return words;
}

} // namespace

OrderReader::OrderReader(const QStringList& verbs)
{
    const auto fold = [this](const QString& word, QSet<QString>& into) {
        const std::optional<QString> folded = foldedWord(word);
        if (!folded)
            return false;
        into.insert(*folded);
        m_longest = std::max(m_longest, folded->size());
        return true;
    };
    m_ready = true;
    for (const QString& verb : verbs)
        m_ready = fold(verb, m_verbs) && m_ready;
    for (const char* lead : {"then", "and", "please"})
        m_ready = fold(QString::fromLatin1(lead), m_leads) && m_ready;
}

bool OrderReader::findsOrder(const QString& text) const
{
    if (!m_ready)
        return true;
    const std::optional<std::vector<Word>> read = wordsOf(text);
    if (!read)
        return true;
    const std::vector<Word>& words = *read;
    // Words that stand after a "then", "and" or "please".
    std::vector<bool> afterLead(words.size() + 1, false);
    QString spelled;
    for (size_t at = 0; at < words.size(); ++at) {
        const bool order = words[at].startsSentence || afterLead[at];
        if (!order && !words[at].startsWord)
            continue;
        // The word, and the words spaced from it one by one, read on as
        // long as one of ours could still be spelled.
        spelled.clear();
        for (size_t end = at; end < words.size(); ++end) {
            if ((end > at && !words[end].joinsBefore) || spelled.size() + words[end].folded.size() > m_longest)
                break;
            spelled += words[end].folded;
            if (order && m_verbs.contains(spelled))
                return true;
            if (m_leads.contains(spelled))
                afterLead[end + 1] = true;
        }
    }
    return false;
}

} // namespace vimsel
