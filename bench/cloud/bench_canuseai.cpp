// canUseAI is asked from many places, some while views redraw: it must stay
// a cached keychain read, never a wait.
#include "BenchMain.h"
#include "FakeKeychain.h"
#include "ResultLine.h"

#include "cloud/VimselCloud.h"
#include "store/Keychain.h"

namespace {

void canUseAI(benchmark::State& state)
{
    vimsel::test::FakeKeychain keyring;
    vimsel::Keychain::install(&keyring);
    vimsel::Keychain::write(QStringLiteral("tok"), QString::fromLatin1(vimsel::Keychain::accountTokenName));
    vimsel::VimselCloud cloud{vimsel::CloudContext{}};
    vimsel::bench::checkWork("canUseAI", cloud.canUseAI(), "the token was not read");
    for (auto _ : state)
        benchmark::DoNotOptimize(cloud.canUseAI());
    vimsel::Keychain::install(nullptr);
}
BENCHMARK(canUseAI);

} // namespace

int main(int argc, char** argv)
{
    // A cached read: well under a microsecond, where any wait costs far more.
    return vimsel::bench::runBenchmarks(argc, argv, [] {
        vimsel::bench::checkWork("canUseAI", vimsel::bench::realMs("canUseAI") > 0, "it was not asked");
        vimsel::bench::printResult("canUseAI", vimsel::bench::realMs("canUseAI") * 1e6, 0,
                                   vimsel::bench::Target::limit(1000), "ns");
    });
}
