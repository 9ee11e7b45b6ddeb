// Parsing a reply of 2,000 lines (split, then each line read by the reply
// grammar) beside splitting the same text with QString::split alone.

#include "BenchMain.h"
#include "ResultLine.h"

#include "talk/TalkLine.h"
#include "talk/TalkLineSplitter.h"

#include <QStringList>

#include <algorithm>

using namespace vimsel;

namespace {

QString reply()
{
    static const QStringList kinds{
        "Here is what I found on your screen today.",
        "Click [POINT:#12] the Save button to keep it.",
        "[STEP:#4:Save|then wait] Press Save",
        "[NEXT: Compare with last year]",
        "The totals are up. [SOURCE: https://example.com/report | Report] [NEXT: Show the chart]",
        "- See [the docs](https://example.com/docs) for more.",
        "[JOB: News | Collect today's news | helper: Scout]",
        "[BOARD: {\"title\": \"Plan\", \"items\": [1, 2, 3]}]",
    };
    QString text;
    for (int i = 0; i < 2000; ++i)
        text += kinds[i % kinds.size()] + QLatin1Char('\n');
    return text;
}

void splitAndParse(benchmark::State& state)
{
    const QString text = reply();
    for (auto _ : state) {
        TalkLineSplitter splitter;
        int parsed = 0;
        for (const QString& line : splitter.feed(text) + splitter.finish())
            parsed += TalkLine::parse(line).has_value();
        benchmark::DoNotOptimize(parsed);
    }
}

void plainSplit(benchmark::State& state)
{
    const QString text = reply();
    for (auto _ : state) {
        const QStringList lines = text.split(QLatin1Char('\n'));
        benchmark::DoNotOptimize(lines.size());
    }
}

} // namespace

BENCHMARK(splitAndParse)->Unit(benchmark::kMillisecond);
BENCHMARK(plainSplit)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Parsing runs on the GUI thread as the reply arrives: a whole reply
    // stays within one frame.
    return bench::runRegistered(argc, argv, [] {
        constexpr const char* path = "reply of 2,000 lines split and parsed beside split alone";
        // Every line is split off, and those with a tag are read.
        TalkLineSplitter splitter;
        const QStringList lines = splitter.feed(reply()) + splitter.finish();
        const auto tagged = std::count_if(lines.cbegin(), lines.cend(),
                                          [](const QString& line) { return TalkLine::parse(line).has_value(); });
        bench::checkWork(path, lines.size() >= 2000 && tagged >= 1000, "the reply's lines were not read");
        bench::printResult(path, bench::realMs("splitAndParse"),
                           bench::realMs("plainSplit"), bench::Target::limit(16));
    });
}
