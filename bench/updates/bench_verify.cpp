// Checking the signature of a 200 MB release archive: our verifier (BLAKE2b
// over the file, then the two Ed25519 checks) beside `minisign -V` on the
// same file. The target is at most 1.2 times minisign's time.

#include "ReleaseFixture.h"
#include "BenchMain.h"
#include "ResultLine.h"

#include "updates/DownloadHash.h"
#include "updates/MinisignKey.h"
#include "updates/MinisignSignature.h"

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

using namespace vimsel;

namespace {

// Times two signature checks over one shared 200 MB archive. Signed writes and signs the archive
// through the release fixture, and release() hands both benchmarks that one instance. ourVerifier
// hashes and verifies inside this process, while minisignVerifier starts the minisign program each
// turn, so its process start counts. main's callback then reports the two real times against the
// target.
struct Signed {
    test::ReleaseFixture fixture;
    QString archive = fixture.path(QStringLiteral("archive.tar.xz"));
    QString publicKey;
    QByteArray signature;

    Signed()
    {
        publicKey = fixture.makeKey(QStringLiteral("k"));
        QFile out(archive);
        out.open(QIODevice::WriteOnly);
        QByteArray block(1 << 20, Qt::Uninitialized);
        // 200 blocks of 1,048,576 bytes make 209,715,200 bytes; the block size divides by 4, so
        // the quint32 fill leaves no byte unset.
        for (int i = 0; i < 200; ++i) {
            QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(block.data()), block.size() / 4);
            out.write(block);
        }
        // Closing flushes what QFile still buffers, so the signature covers the whole archive.
        out.close();
        signature = fixture.sign(archive, QStringLiteral("k"), QStringLiteral("vimsel 0.2.0 2 amd64-debian12"));
    }
};

Signed& release()
{
    static Signed made;
    return made;
}

void ourVerifier(benchmark::State& state)
{
    const MinisignKey key = *MinisignKey::parse(release().publicKey);
    const MinisignSignature signature = *MinisignSignature::parse(release().signature);
    for (auto _ : state) {
        // Opened anew each turn, so each hash starts at the file's beginning.
        const int fd = ::open(QFile::encodeName(release().archive).constData(), O_RDONLY | O_CLOEXEC);
        const bool ok = signature.verify(key, DownloadHash::ofFile(fd));
        ::close(fd);
        if (!ok)
            state.SkipWithError("the signature didn't pass");
    }
}

void minisignVerifier(benchmark::State& state)
{
    for (auto _ : state) {
        if (!test::ReleaseFixture::run(QStringLiteral("minisign"),
                                       {"-V", "-q", "-P", release().publicKey, "-m", release().archive}))
            state.SkipWithError("minisign refused the signature");
    }
}

} // namespace

// Real time, because minisign works in a child process whose CPU time this process's counter would
// miss.
BENCHMARK(ourVerifier)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(minisignVerifier)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return bench::runRegistered(argc, argv, [] {
        // The results are looked up by function name, so renaming a benchmark means changing its
        // string here too.
        bench::printResult("signature check of a 200 MB archive", bench::realMs("ourVerifier"),
                           bench::realMs("minisignVerifier"), bench::Target::ratio(1.2));
    });
}
