// The inline Markdown reader on texts that make a backtracking reader search
// to the end from every mark, each at 100,000 and at 1,000,000 characters,
// beside plain words (the floor, which the reader passes through whole).
// Linear reading keeps the time per character at the longer length within
// twice that at the shorter one.
//
//   build/bench/bench_inlinemarkdown [runs]
//
// Target: a ratio (time per character at 1,000,000 over that at 100,000) of
// at most 2 for every text.
//
// Missed, measured on a quiet machine (load 3, 15 cores): unclosed links
// 73 and 199 ns a character (2.72), unclosed titles 66 and 163 (2.46),
// openers 2.90, underscores 3.16, emphasis 2.36; the others within 1.6.
// Not a search to the end (that would be tenfold). Two costs that grow with
// the memory a text needs rather than with the reading:
// - Fresh pages. The token, delimiter and run lists of a 1,000,000-character
//   text are each several megabytes, which malloc takes from the kernel
//   anew for every read (and gives back after it), so every page is
//   faulted in and zeroed; at 100,000 the lists fit in memory malloc keeps.
//   With malloc told to keep its memory (MALLOC_MMAP_THRESHOLD_,
//   MALLOC_TRIM_THRESHOLD_, MALLOC_TOP_PAD_ raised) openers read 0.98,
//   underscores 1.12, emphasis 1.19 in the same run.
// - The memos of a failed link: where each address, space run and title
//   ends, kept by position in hash tables of about 200,000 entries at the
//   longer length (some 5 MB, beyond the caches); their inserts, lookups
//   and rehashes are about 9 % of the samples of a whole run (perf). With
//   memory kept, unclosed links still read 2.13 and unclosed titles 2.71.

#include "MedianTime.h"
#include "ResultLine.h"

#include "kit/InlineMarkdown.h"

#include <QCoreApplication>
#include <QUrl>

#include <cstdio>
#include <string>
#include <optional>

using namespace vimsel;

namespace {

std::optional<QUrl> https(const QString& address)
{
    const QUrl url(address, QUrl::StrictMode);
    return url.isValid() && url.scheme() == u"https" ? std::optional(url) : std::nullopt;
}

QString filled(const char* piece, qsizetype length)
{
    QString text;
    while (text.size() < length)
        text += QString::fromUtf8(piece);
    return text.left(length);
}

struct Case {
    const char* name;
    const char* piece;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : vimsel::bench::runCount(7);
    const Case cases[] = {
        {"plain words", "plain words "},
        {"brackets", "["},
        {"autolink starts", "<a:"},
        {"unclosed links", "[a](b"},
        {"unclosed titles", "[a](b \""},
        {"openers", "*a "},
        {"underscores", "_a "},
        {"strong openers", "**a "},
        {"backticks", "``a` "},
        {"links", "[a](https://x.org/p) "},
        {"emphasis", "*a* **b** "},
        {"code", "`a` "},
    };
    constexpr qsizetype shortLength = 100000;
    constexpr qsizetype longLength = 1000000;
    const auto perCharacter = [runs](const QString& text) {
        return bench::medianMs([&] { InlineMarkdown::runs(text, https); }, runs) * 1e6 / double(text.size());
    };
    bool met = true;
    std::printf("time per character in ns, at %lld and %lld characters\n", static_cast<long long>(shortLength),
                static_cast<long long>(longLength));
    for (const Case& c : cases) {
        const std::string path = std::string("inline Markdown per character, ") + c.name;
        bench::checkWork(path.c_str(), !InlineMarkdown::runs(filled(c.piece, shortLength), https).isEmpty(),
                         "the text gave no runs");
        const double shorter = perCharacter(filled(c.piece, shortLength));
        const double longer = perCharacter(filled(c.piece, longLength));
        const double ratio = longer / shorter;
        met = met && ratio <= 2;
        std::printf("  %-16s %8.1f %8.1f  ratio %.2f (target <= 2.00)\n", c.name, shorter, longer, ratio);
        bench::printResult(path.c_str(), longer, shorter,
                           bench::Target::ratio(2.0), "ns");
    }
    std::printf("%s\n", met ? "every ratio within its target" : "a ratio is over its target");
    return 0;
}
