// Filling a template walks it once: text full of "{" that never close on a
// known name must cost in proportion to its length.
#include "cloud/PromptTemplates.h"

#include <benchmark/benchmark.h>

namespace {

void fillOpenBraces(benchmark::State& state)
{
    const QString text = QString(QLatin1Char('{')).repeated(state.range(0)) + QStringLiteral("}");
    const vimsel::PromptVariables variables{{QStringLiteral("name"), QStringLiteral("Ann")}};
    for (auto _ : state)
        benchmark::DoNotOptimize(vimsel::PromptTemplates::fill(text, variables));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(fillOpenBraces)->RangeMultiplier(4)->Range(1 << 12, 1 << 18)->Complexity();

} // namespace

BENCHMARK_MAIN();
