#include "results/LatinFold.h"

#include <unicode/uchar.h>
#include <unicode/uspoof.h>

#include <array>

namespace vimsel {

namespace {

USpoofChecker* spoofChecker()
{
    static USpoofChecker* const checker = [] {
        UErrorCode status = U_ZERO_ERROR;
        USpoofChecker* opened = uspoof_open(&status);
        return U_SUCCESS(status) ? opened : nullptr;
    }();
    return checker;
}

// Unicode's confusable skeleton of `text`, case as written: "Ѕ" gives "S",
// "m" gives "rn". None without ICU's confusables data.
std::optional<QString> skeleton(QStringView text)
{
    USpoofChecker* const checker = spoofChecker();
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
        return QString::fromUtf16(out.data(), length);
    }
    return std::nullopt;
}

// The Latin letter of each small capital, and of the character its
// skeleton gives ("ᴍ" gives "ʍ", "ᴋ" gives "ĸ"); Cyrillic and Greek small
// letters shaped as small capitals reach it through theirs.
const QHash<char32_t, char16_t>& smallCapitals()
{
    static const QHash<char32_t, char16_t> table = [] {
        QHash<char32_t, char16_t> made;
        for (char letter = 'A'; letter <= 'Z'; ++letter) {
            for (const char* prefix : {"LATIN LETTER SMALL CAPITAL ", "LATIN CAPITAL LETTER SMALL CAPITAL "}) {
                const QByteArray name = QByteArray(prefix) + letter;
                UErrorCode status = U_ZERO_ERROR;
                const UChar32 capital = u_charFromName(U_UNICODE_CHAR_NAME, name.constData(), &status);
                if (U_FAILURE(status) || capital < 0)
                    continue;
                const char16_t latin = char16_t(letter - 'A' + 'a');
                made.insert(char32_t(capital), latin);
                const char32_t point = char32_t(capital);
                const std::optional<QString> shape = skeleton(QString::fromUcs4(&point, 1));
                if (shape && shape->size() == 1 && shape->at(0).unicode() >= 128)
                    made.insert(shape->at(0).unicode(), latin);
            }
        }
        return made;
    }();
    return table;
}

// One round: the skeleton as written, case folded, small capitals read as
// their letters, marks gone.
std::optional<QString> foldedOnce(const QString& text)
{
    const std::optional<QString> shape = skeleton(text);
    if (!shape)
        return std::nullopt;
    const QHash<char32_t, char16_t>& capitals = smallCapitals();
    QString out;
    for (const uint point : shape->toCaseFolded().toUcs4()) {
        const QChar::Category category = QChar::category(char32_t(point));
        if (category == QChar::Mark_NonSpacing || category == QChar::Mark_Enclosing)
            continue;
        const auto capital = capitals.constFind(char32_t(point));
        if (capital != capitals.constEnd())
            out += QChar(*capital);
        else
            out += QString::fromUcs4(reinterpret_cast<const char32_t*>(&point), 1);
    }
    return out;
}

std::optional<QString> folded(char32_t c)
{
    QString text = QString::fromUcs4(&c, 1);
    // A fold's letters are folded again ("M" gives "m", then "rn") until
    // they stay; a few rounds reach that.
    for (int round = 0; round < 4; ++round) {
        std::optional<QString> next = foldedOnce(text);
        if (!next)
            return std::nullopt;
        if (*next == text)
            break;
        text = std::move(*next);
    }
    text.replace(u'i', u'l');
    return text;
}

// The folds of ASCII, which most words are made of.
const std::array<std::optional<QString>, 128>& asciiFolds()
{
    static const std::array<std::optional<QString>, 128> table = [] {
        std::array<std::optional<QString>, 128> made;
        for (char32_t c = 0; c < 128; ++c)
            made[c] = folded(c);
        return made;
    }();
    return table;
}

} // namespace

// Valid until the next call.
const QString* LatinFold::character(char32_t c)
{
    if (c < 128) {
        const std::optional<QString>& fold = asciiFolds()[c];
        return fold ? &*fold : nullptr;
    }
    auto seen = m_seen.find(c);
    if (seen == m_seen.end())
        seen = m_seen.insert(c, folded(c));
    return *seen ? &**seen : nullptr;
}

bool LatinFold::append(const char32_t* letters, qsizetype count, QString& out)
{
    for (qsizetype at = 0; at < count; ++at) {
        const QString* one = character(letters[at]);
        if (!one)
            return false;
        if (one->size() == 1)
            out.append(one->front());
        else
            out.append(*one);
    }
    return true;
}

std::optional<QString> LatinFold::word(QStringView letters)
{
    const QList<uint> points = letters.toUcs4();
    QString out;
    out.reserve(letters.size());
    if (!append(reinterpret_cast<const char32_t*>(points.constData()), points.size(), out))
        return std::nullopt;
    return out;
}

} // namespace vimsel
