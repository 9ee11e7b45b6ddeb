#include "kit/NormalForm.h"

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace vimsel {

namespace {

// Runs of marks up to this long are put in order by ICU's own normaliser,
// which sorts by insertion and is quickest there.
constexpr int longestQuickRun = 64;

struct Forms {
    // The full decomposition of one character, canonical or compatible.
    const icu::Normalizer2* decompose = nullptr;
    // Canonical composition of two characters, and combining classes.
    const icu::Normalizer2* canonical = nullptr;
    // The whole form, for text without long runs of marks.
    const icu::Normalizer2* whole = nullptr;
};

Forms formsFor(QString::NormalizationForm form)
{
    UErrorCode status = U_ZERO_ERROR;
    const bool compatible = form == QString::NormalizationForm_KD || form == QString::NormalizationForm_KC;
    const bool composed = form == QString::NormalizationForm_C || form == QString::NormalizationForm_KC;
    Forms forms;
    forms.decompose = compatible ? icu::Normalizer2::getNFKDInstance(status) : icu::Normalizer2::getNFDInstance(status);
    forms.canonical = icu::Normalizer2::getNFCInstance(status);
    forms.whole = !composed ? forms.decompose
        : compatible        ? icu::Normalizer2::getNFKCInstance(status)
                            : forms.canonical;
    if (U_FAILURE(status))
        return {};
    return forms;
}

// No run of characters that may be reordered is longer than the quick
// normaliser's bound.
bool onlyShortRuns(const QString& text, const Forms& forms)
{
    const auto* const units = reinterpret_cast<const UChar*>(text.utf16());
    const int32_t size = int32_t(text.size());
    int run = 0;
    for (int32_t at = 0; at < size;) {
        UChar32 c = 0;
        U16_NEXT(units, at, size, c);
        if (c < 0x300 || forms.decompose->hasBoundaryBefore(c))
            run = 0;
        else if (++run > longestQuickRun)
            return false;
    }
    return true;
}

struct Point {
    char32_t code;
    uint8_t combiningClass;
};

// Every character in its full decomposition, each run of marks in the
// stable order of their combining classes.
std::vector<Point> decomposed(const QString& text, const Forms& forms)
{
    const auto* const units = reinterpret_cast<const UChar*>(text.utf16());
    const int32_t size = int32_t(text.size());
    std::vector<Point> out;
    out.reserve(size_t(size));
    size_t runStart = 0;
    const auto closeRun = [&out, &runStart] {
        if (out.size() - runStart > 1)
            std::stable_sort(out.begin() + qsizetype(runStart), out.end(),
                             [](const Point& a, const Point& b) { return a.combiningClass < b.combiningClass; });
    };
    const auto push = [&](char32_t code) {
        const uint8_t combiningClass = code < 0x300 ? 0 : forms.canonical->getCombiningClass(UChar32(code));
        if (combiningClass == 0) {
            closeRun();
            runStart = out.size() + 1;
        }
        out.push_back({code, combiningClass});
    };
    icu::UnicodeString parts;
    for (int32_t at = 0; at < size;) {
        UChar32 c = 0;
        U16_NEXT(units, at, size, c);
        if (c < 0xA0 || !forms.decompose->getDecomposition(c, parts)) {
            push(char32_t(c));
            continue;
        }
        for (int32_t part = 0; part < parts.length(); part = parts.moveIndex32(part, 1))
            push(char32_t(parts.char32At(part)));
    }
    closeRun();
    return out;
}

// Canonical composition: each character joins the last starter before it
// when nothing between blocks it.
void compose(std::vector<Point>& points, const Forms& forms)
{
    size_t kept = 0;
    std::optional<size_t> starter;
    for (const Point& point : points) {
        if (starter) {
            const bool adjacent = *starter == kept - 1;
            const uint8_t before = points[kept - 1].combiningClass;
            const bool blocked = !adjacent && (before == 0 || before >= point.combiningClass);
            if (!blocked) {
                const UChar32 joined =
                    forms.canonical->composePair(UChar32(points[*starter].code), UChar32(point.code));
                if (joined >= 0) {
                    points[*starter].code = char32_t(joined);
                    continue;
                }
            }
        }
        if (point.combiningClass == 0)
            starter = kept;
        points[kept++] = point;
    }
    points.resize(kept);
}

} // namespace

QString NormalForm::of(const QString& text, QString::NormalizationForm form)
{
    const Forms forms = formsFor(form);
    if (!forms.decompose)
        return text.normalized(form);
    const icu::UnicodeString source(false, reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()));
    // Text already in the form, as most is, comes back as it is.
    UErrorCode checked = U_ZERO_ERROR;
    if (forms.whole->spanQuickCheckYes(source, checked) == source.length() && U_SUCCESS(checked))
        return text;
    if (onlyShortRuns(text, forms)) {
        UErrorCode status = U_ZERO_ERROR;
        const icu::UnicodeString normal = forms.whole->normalize(source, status);
        if (U_SUCCESS(status))
            return QString(reinterpret_cast<const QChar*>(normal.getBuffer()), normal.length());
    }
    std::vector<Point> points = decomposed(text, forms);
    if (form == QString::NormalizationForm_C || form == QString::NormalizationForm_KC)
        compose(points, forms);
    QString out;
    out.reserve(qsizetype(points.size()));
    for (const Point& point : points) {
        if (point.code > 0xFFFF) {
            out.append(QChar::highSurrogate(point.code));
            out.append(QChar::lowSurrogate(point.code));
        } else {
            out.append(QChar(char16_t(point.code)));
        }
    }
    return out;
}

} // namespace vimsel
