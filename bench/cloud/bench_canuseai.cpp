// canUseAI is asked from many places, some while views redraw: it must stay
// a cached keychain read, never a wait.
#include "BenchMain.h"
#include "FakeKeychain.h"

#include "cloud/VimselCloud.h"
#include "store/Keychain.h"

namespace {

void canUseAI(benchmark::State& state)
{
    vimsel::test::FakeKeychain keyring;
    vimsel::Keychain::install(&keyring);
    vimsel::Keychain::write(QStringLiteral("tok"), QString::fromLatin1(vimsel::Keychain::accountTokenName));
    vimsel::VimselCloud cloud{vimsel::CloudContext{}};
    for (auto _ : state)
        benchmark::DoNotOptimize(cloud.canUseAI());
    vimsel::Keychain::install(nullptr);
}
BENCHMARK(canUseAI);

} // namespace

int main(int argc, char** argv)
{
    return vimsel::bench::runBenchmarks(argc, argv);
}
