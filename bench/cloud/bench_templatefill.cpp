// Filling a template walks it once: text full of "{" that never close on a
// known name must cost in proportion to its length.
#include "BenchMain.h"
#include "ResultLine.h"

#include "cloud/PromptTemplates.h"

#include <benchmark/benchmark.h>

namespace {

constexpr const char* path = "fill cost per brace, 256 Ki beside 4 Ki braces";

void fillOpenBraces(benchmark::State& state)
{
    const QString text = QString(QLatin1Char('{')).repeated(state.range(0)) + QStringLiteral("}");
    const vimsel::PromptVariables variables{{QStringLiteral("name"), QStringLiteral("Ann")}};
    // No brace closes on a known name: the text comes back whole.
    vimsel::bench::checkWork(path, vimsel::PromptTemplates::fill(text, variables) == text, "the text came back changed");
    for (auto _ : state)
        benchmark::DoNotOptimize(vimsel::PromptTemplates::fill(text, variables));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(fillOpenBraces)->RangeMultiplier(4)->Range(1 << 12, 1 << 18)->Complexity();

} // namespace

int main(int argc, char** argv)
{
    // In proportion: the cost per brace at the longest text beside that at
    // the shortest.
    return vimsel::bench::runRegistered(argc, argv, [] {
        const double shortest = vimsel::bench::realMs("fillOpenBraces/4096") * 1e6 / 4096;
        const double longest = vimsel::bench::realMs("fillOpenBraces/262144") * 1e6 / 262144;
        vimsel::bench::printResult(path, longest, shortest,
                                   vimsel::bench::Target::ratio(2.0), "ns");
    });
}
