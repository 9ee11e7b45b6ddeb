// The kit's normal forms on texts of 100,000 and 1,000,000 characters:
// prose with accents, short piles of marks, one long pile of marks that a
// sorting-by-insertion normaliser takes quadratic time over, and Hangul
// jamo. Each is timed per character at both lengths (linear work keeps the
// longer within twice the shorter); on the prose, ICU's own normaliser of
// the whole text (linear there) is the floor.
//
//   build/bench/bench_normalform [runs]
//
// Targets: time per character at 1,000,000 at most twice that at 100,000
// for every text and form; the prose within twice ICU's normaliser.

#include "MedianTime.h"
#include "ResultLine.h"

#include "kit/NormalForm.h"

#include <QCoreApplication>

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <cstdio>
#include <string>

using namespace vimsel;

namespace {

QString filled(const QString& head, const QString& piece, qsizetype length)
{
    QString text = head;
    while (text.size() < length)
        text += piece;
    return text.left(length);
}

struct Case {
    const char* name;
    QString head;
    QString piece;
};

struct Form {
    const char* name;
    QString::NormalizationForm form;
};

const icu::Normalizer2* icuNormalizer(QString::NormalizationForm form)
{
    UErrorCode status = U_ZERO_ERROR;
    switch (form) {
    case QString::NormalizationForm_D: return icu::Normalizer2::getNFDInstance(status);
    case QString::NormalizationForm_C: return icu::Normalizer2::getNFCInstance(status);
    case QString::NormalizationForm_KD: return icu::Normalizer2::getNFKDInstance(status);
    case QString::NormalizationForm_KC: return icu::Normalizer2::getNFKCInstance(status);
    }
    return nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int runs = bench::runCount(argc > 1 ? std::max(1, atoi(argv[1])) : 5);
    const QString prose = QStringLiteral("Cre\u0300me bru\u0302le\u0301e au caf\u00E9, \uFB01n. ");
    const Case cases[] = {
        {"prose", {}, prose},
        {"short piles", {}, QStringLiteral("a\u0301\u0316\u0308\u0323\u0327")},
        {"one long pile", QStringLiteral("e"), QStringLiteral("\u0301\u0316")},
        {"Hangul jamo", {}, QStringLiteral("\u1112\u1161\u11AB\u1100\u1161 ")},
    };
    const Form forms[] = {{"NFD", QString::NormalizationForm_D},
                          {"NFC", QString::NormalizationForm_C},
                          {"NFKD", QString::NormalizationForm_KD},
                          {"NFKC", QString::NormalizationForm_KC}};
    constexpr qsizetype shortLength = 100'000;
    constexpr qsizetype longLength = 1'000'000;
    bool met = true;
    for (const Form& form : forms) {
        for (const Case& c : cases) {
            const QString shorter = filled(c.head, c.piece, shortLength);
            const QString longer = filled(c.head, c.piece, longLength);
            const auto perCharacter = [&](const QString& text) {
                return bench::medianCpuMs([&] { (void)NormalForm::of(text, form.form); }, runs) * 1e6
                    / double(text.size());
            };
            const double atShort = perCharacter(shorter);
            const double atLong = perCharacter(longer);
            const std::string path =
                std::string("normal form per character at 1 MB over 100 KB, ") + form.name + ", " + c.name;
            // The form of the text matches Qt's own, a pile of marks kept whole.
            bench::checkWork(path.c_str(), NormalForm::of(shorter, form.form) == shorter.normalized(form.form),
                             "ours made another text than Qt's normaliser");
            met = bench::printResult(path.c_str(), atLong, atShort, bench::Target::ratio(2.0), "ns") && met;
        }
        const QString text = filled({}, prose, longLength);
        const icu::Normalizer2* const icu = icuNormalizer(form.form);
        const icu::UnicodeString source(false, reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()));
        const double floor = bench::medianCpuMs(
            [&] {
                UErrorCode status = U_ZERO_ERROR;
                (void)icu->normalize(source, status);
            },
            runs);
        const double ours = bench::medianCpuMs([&] { (void)NormalForm::of(text, form.form); }, runs);
        const std::string path = std::string("normal form of 1 MB of prose beside ICU's, ") + form.name;
        // Both make the same text.
        UErrorCode status = U_ZERO_ERROR;
        const icu::UnicodeString normal = icu->normalize(source, status);
        bench::checkWork(path.c_str(),
                         U_SUCCESS(status)
                             && NormalForm::of(text, form.form)
                                 == QString(reinterpret_cast<const QChar*>(normal.getBuffer()), normal.length()),
                         "ours and ICU made other texts");
        met = bench::printResult(path.c_str(), ours, floor, bench::Target::ratio(2.0)) && met;
    }
    std::printf("%s\n", met ? "every target met" : "a target is missed");
    return 0;
}
