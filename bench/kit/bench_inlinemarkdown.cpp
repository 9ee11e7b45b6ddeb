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
// Met, measured at load 7 on 15 cores: every ratio 0.7-1.5 (emphasis 1.34,
// code 1.46, whose output is a run for every two or three characters).
// What had made the longer texts slower was memory, not reading: the lists
// grew by doubling into fresh pages, and failed links kept their memos in
// hash tables beyond the caches. The reader now counts the marks first and
// takes each list once at its size, keeps positions in 32 bits, and keeps
// only the last answer of each memo, since links are read in order.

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
