// The library server's media route under wrk on loopback, beside
// nginx-light serving the same 100 MiB file: random 1 MiB ranges, then
// open ranges, every request on a connection of its own. Ours answers an
// open range with at most 8 MiB, so nginx is asked for the same 8 MiB as a
// closed range: both send the same bytes, which each side's answers must
// carry (wrk counts them). Target: a ratio of requests per second of at
// least 0.8 for each. The check loads each side for a second once.

#include "LibraryServerBench.h"
#include "LoadRun.h"
#include "PlainFileServer.h"
#include "ResultLine.h"

#include "server/ByteRange.h"

#include <QCoreApplication>

#include <cstdio>
#include <limits>
#include <string>

using namespace vimsel;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    constexpr qint64 fileBytes = 104'857'600;
    bench::LibraryServerBench ours;
    const QString clip = ours.addFile(QStringLiteral("clip.mp4"), fileBytes, true);
    const Recording recording = bench::LibraryServerBench::recording(QStringLiteral("clip.mp4"), ours.videos, 0);
    ours.store->setRecordings({recording});
    bench::PlainFileServer nginx({{QStringLiteral("clip.mp4"), clip}});
    if (!ours.server->port() || !nginx.isReady()) {
        std::fprintf(stderr, "a server did not start\n");
        return 1;
    }
    const QString media = QStringLiteral("/media/") + json::uuidText(recording.id);
    const QString oneMiB = QStringLiteral("(function() local s = math.random(0, size - 1048576) return "
                                          "\"bytes=\" .. s .. \"-\" .. (s + 1048575) end)()");
    // The same starts from the same seed on both sides.
    const QString openStart = QStringLiteral("\"bytes=\" .. math.random(0, size - 1048576) .. \"-\"");
    const QString sameEight = QStringLiteral("(function() local s = math.random(0, size - 1048576) return "
                                             "\"bytes=\" .. s .. \"-\" .. math.min(s + %1, size - 1) end)()")
                                  .arg(ByteRange::chunkSpan);
    const struct {
        const char* name;
        QString range;
        QString nginxRange;
        // What an answer's body carries at most, in MiB.
        double bytes;
    } rows[] = {
        {"1 MiB ranges", oneMiB, oneMiB, 1},
        {"open ranges (8 MiB answers)", openStart, sameEight, double(ByteRange::chunkSpan + 1) / 1048576},
    };
    const int seconds = bench::checking() ? 1 : 4;
    const int rounds = bench::runCount(3);
    for (const auto& row : rows) {
        const auto [oursRun, nginxRun] =
            bench::inTurn(bench::LoadRun{ours.url(), media, 16, seconds, row.range, fileBytes,
                                         bench::ownThreadSchedstat("library-server")},
                          bench::LoadRun{nginx.url(), QStringLiteral("/clip.mp4"), 16, seconds, row.nginxRange,
                                         fileBytes, nginx.schedstat()},
                          rounds);
        const std::string path = std::string("media route, ") + row.name;
        // An open range's answer is its 8 MiB but near the file's end; each
        // answer's head adds a little (wrk counts the bytes in three figures).
        const auto carried = [&row](double mib) { return mib >= row.bytes * 0.9 && mib <= row.bytes * 1.01; };
        bench::checkWork(path.c_str(), carried(oursRun.mibPerRequest), "the library server's answers carry other bytes");
        bench::checkWork(path.c_str(), carried(nginxRun.mibPerRequest), "nginx's answers carry other bytes");
        const double library = oursRun.requestsPerSecond;
        const double plain = nginxRun.requestsPerSecond;
        std::printf("%s, 16 connections: library server %.0f requests/s (%.1f us of CPU and %.2f MiB each), nginx "
                    "%.0f requests/s (%.1f us and %.2f MiB each), ratio %.2f (target >= 0.80)\n",
                    row.name, library, oursRun.cpuMicrosPerRequest, oursRun.mibPerRequest, plain,
                    nginxRun.cpuMicrosPerRequest, nginxRun.mibPerRequest, plain > 0 ? library / plain : 0.0);
        // Fewer requests per second is worse: the line compares the time per
        // request, so a ratio of at least 0.8 is one of at most 1.25. No
        // answers at all is no time that could meet it.
        bench::printResult(path.c_str(),
                           library > 0 ? 1e3 / library : std::numeric_limits<double>::infinity(),
                           plain > 0 ? 1e3 / plain : 0, bench::Target::ratio(1.25));
    }
    return 0;
}
