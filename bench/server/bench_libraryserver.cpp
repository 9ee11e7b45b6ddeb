// The library server beside nginx-light serving the same files, under wrk
// on loopback with every request on a connection of its own: a small file
// whole and random 1 MiB ranges of a 100 MiB file, with 4 and with 16
// connections, with the CPU time each server spends per request. Target:
// at least 0.8 times nginx's requests per second on each. Then the status
// probe while sixteen clients send 16 MiB heads one after another, beside
// the probe on a quiet server. Target: under 50 ms. Then the item list of
// a large library (300 one-hour meetings of 1,000 segments, 500
// recordings), listed and searched over HTTP, beside the floor of encoding
// the same answer alone, the first list and search right after the store
// changed included. Target: under 50 ms, and a two-letter search that finds
// nothing under 10 ms.

#include "LibraryServerBench.h"
#include "ResultLine.h"
#include "LoadRun.h"
#include "MedianTime.h"
#include "PlainFileServer.h"
#include "StoreBenchFolder.h"

#include "server/LibraryCatalog.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QTcpSocket>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <limits>
#include <string>
#include <thread>
#include <vector>

using namespace vimsel;

namespace {

constexpr qint64 smallBytes = 1000;
constexpr qint64 largeBytes = 104'857'600;

void throughput(bench::LibraryServerBench& ours)
{
    const QString small = ours.addFile(QStringLiteral("small.mp4"), smallBytes, false);
    const QString large = ours.addFile(QStringLiteral("large.mp4"), largeBytes, true);
    const Recording smallRecording = bench::LibraryServerBench::recording(QStringLiteral("small.mp4"), ours.videos, 0);
    const Recording largeRecording = bench::LibraryServerBench::recording(QStringLiteral("large.mp4"), ours.videos, 0);
    ours.store->setRecordings({smallRecording, largeRecording});
    bench::PlainFileServer nginx({{QStringLiteral("small.mp4"), small}, {QStringLiteral("large.mp4"), large}});
    if (!nginx.isReady()) {
        std::printf("nginx did not start\n");
        return;
    }
    const QString oneMiB = QStringLiteral("(function() local s = math.random(0, size - 1048576) return "
                                          "\"bytes=\" .. s .. \"-\" .. (s + 1048575) end)()");
    const struct {
        const char* name;
        const Recording& recording;
        QString nginxPath;
        QString range;
        qint64 size;
    } rows[] = {
        {"small file", smallRecording, QStringLiteral("/small.mp4"), QString(), smallBytes},
        {"1 MiB ranges", largeRecording, QStringLiteral("/large.mp4"), oneMiB, largeBytes},
    };
    // The check loads each side for a second once.
    const int seconds = bench::checking() ? 1 : 4;
    for (const auto& row : rows) {
        for (const int connections : {4, 16}) {
            const QString media = QStringLiteral("/media/") + json::uuidText(row.recording.id);
            const auto [oursResult, nginxResult] = bench::inTurn(
                bench::LoadRun{ours.url(), media, connections, seconds, row.range, row.size,
                               bench::ownThreadSchedstat("library-server")},
                bench::LoadRun{nginx.url(), row.nginxPath, connections, seconds, row.range, row.size, nginx.schedstat()},
                bench::runCount(3));
            const double library = oursResult.requestsPerSecond;
            const double plain = nginxResult.requestsPerSecond;
            std::printf("%s, %d connections: library server %.0f requests/s (%.1f us of CPU each), nginx %.0f "
                        "requests/s (%.1f us each), ratio %.2f (target >= 0.80)\n",
                        row.name, connections, library, oursResult.cpuMicrosPerRequest, plain,
                        nginxResult.cpuMicrosPerRequest, plain > 0 ? library / plain : 0.0);
            // Fewer requests per second is worse: the line compares the time per
            // request, so a ratio of at least 0.8 is one of at most 1.25. No
            // answers at all is no time that could meet it.
            const std::string path =
                std::string("library server, ") + row.name + ", " + std::to_string(connections) + " connections";
            // Each answer carries the file or its range, and a head (wrk
            // counts the bytes in three figures).
            const double body = double(row.range.isEmpty() ? row.size : 1048576) / 1048576;
            const auto carried = [body](double mib) { return mib >= body * 0.99 && mib <= body * 1.05 + 0.001; };
            bench::checkWork(path.c_str(), carried(oursResult.mibPerRequest),
                             "the library server's answers carry other bytes");
            bench::checkWork(path.c_str(), carried(nginxResult.mibPerRequest), "nginx's answers carry other bytes");
            bench::printResult(path.c_str(), library > 0 ? 1e3 / library : std::numeric_limits<double>::infinity(),
                               plain > 0 ? 1e3 / plain : 0, bench::Target::ratio(1.25));
        }
    }
}

// A large library: every meeting one hour of 1,000 segments; half the
// recordings carry a meeting, the rest are screen recordings with a
// transcript of their own.
void fillLibrary(Store& store)
{
    QList<Meeting> meetings;
    for (int m = 0; m < 300; ++m) {
        QJsonArray segments;
        for (int s = 0; s < 1000; ++s)
            segments.append(QJsonObject{{"speaker", s % 2 ? "Others" : "You"},
                                        {"start", s * 3.6},
                                        {"end", s * 3.6 + 3.4},
                                        {"text", bench::sentence(8 + (s + m) % 9)}});
        meetings.append(*Meeting::fromJson(QJsonObject{{"id", json::uuidText(QUuid::createUuid())},
                                                       {"date", 700000000.0 + m * 86400},
                                                       {"title", QStringLiteral("Meeting %1").arg(m)},
                                                       {"duration", 3600.0},
                                                       {"app", "Meet"},
                                                       {"summary", bench::sentence(60)},
                                                       {"segments", segments}}));
    }
    QList<Recording> recordings;
    for (int r = 0; r < 500; ++r) {
        QJsonObject object{{"id", json::uuidText(QUuid::createUuid())},
                           {"kind", r < 250 ? "meeting" : "screen"},
                           {"title", QStringLiteral("Recording %1").arg(r)},
                           {"date", 700000000.0 + r * 43200},
                           {"duration", 3600.0},
                           {"fileName", QStringLiteral("r%1.mp4").arg(r)}};
        if (r < 250) {
            object.insert("meetingID", json::uuidText(meetings[r].id));
        } else {
            QJsonArray own;
            for (int s = 0; s < 60; ++s)
                own.append(QJsonObject{{"start", s * 5.0}, {"end", s * 5.0 + 4}, {"text", bench::sentence(10)}});
            object.insert("segments", own);
        }
        recordings.append(*Recording::fromJson(object));
    }
    store.setMeetings(meetings);
    store.setRecordings(recordings);
}

// One GET on a connection of its own; the whole answer's size.
qint64 fetch(quint16 port, const QByteArray& target)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(10000))
        return 0;
    socket.write("GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port) + "\r\n\r\n");
    qint64 bytes = 0;
    while (socket.state() == QAbstractSocket::ConnectedState && socket.waitForReadyRead(30000))
        bytes += socket.readAll().size();
    return bytes + socket.readAll().size();
}

// A client that sends 16 MiB of head, line by short line, on one
// connection after another until `stop`.
void sendHeads(quint16 port, const QByteArray& head, const std::atomic<bool>& stop)
{
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_port = htons(port);
    server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    while (!stop) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return;
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&server), sizeof(server)) == 0) {
            for (qsizetype sent = 0; sent < head.size() && !stop;) {
                const ssize_t n = ::send(fd, head.constData() + sent, size_t(head.size() - sent), MSG_NOSIGNAL);
                if (n <= 0)
                    break;
                sent += n;
            }
        }
        ::close(fd);
    }
}

void hugeHeads(bench::LibraryServerBench& ours)
{
    const quint16 port = *ours.server->port();
    QByteArray head = "GET /api/status HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port) + "\r\n";
    while (head.size() + 5 <= 16 * 1024 * 1024)
        head += "a:b\r\n";
    const double quiet = bench::medianMs([&] { fetch(port, "/api/status"); }, 21);
    std::atomic<bool> stop = false;
    std::vector<std::thread> clients;
    for (int i = 0; i < 16; ++i)
        clients.emplace_back([&] { sendHeads(port, head, stop); });
    const double flooded = bench::medianMs([&] { fetch(port, "/api/status"); }, 21);
    stop = true;
    for (std::thread& client : clients)
        client.join();
    std::printf("status beside 16 clients sending 16 MiB heads: %.2f ms (quiet %.2f ms; target < 50 ms)\n", flooded,
                quiet);
    bench::printResult("library server, status beside 16 clients sending 16 MiB heads", flooded, quiet,
                       bench::Target::limit(50));
}

void itemList(bench::LibraryServerBench& ours)
{
    const quint16 port = *ours.server->port();
    // The first list waits for the catalog's items; the first search for
    // their search texts, made apart.
    fillLibrary(*ours.store);
    QElapsedTimer made;
    made.start();
    fetch(port, "/api/items");
    const double firstList = double(made.nsecsElapsed()) / 1e6;
    fetch(port, "/api/items?q=xylophone");
    const double firstSearch = double(made.nsecsElapsed()) / 1e6;
    QList<Meeting> renamed = ours.store->meetings();
    renamed[3].title += QStringLiteral(" (renamed)");
    ours.store->setMeetings(renamed);
    made.start();
    fetch(port, "/api/items?q=xylophone");
    std::printf("large library: first search after the store changed answered %.1f ms after the change; after one "
                "meeting changed %.1f ms\n",
                firstSearch, double(made.nsecsElapsed()) / 1e6);

    const LibraryCatalog catalog(ours.store->recordings(), ours.store->meetings());
    (void)catalog.items(QStringLiteral("x"));
    const double encoded = bench::medianMs(
        [&] { (void)QJsonDocument(QJsonObject{{"items", catalog.items(std::nullopt)}}).toJson(QJsonDocument::Compact); },
        15);
    std::printf("large library, first list after the store changed: %.1f ms (encoding the whole list alone %.1f ms; "
                "target < 50 ms)\n",
                firstList, encoded);
    bench::printResult("large library, first list after the store changed", firstList, encoded,
                       bench::Target::limit(50));
    const double whole = bench::medianMs(
        [&] {
            LibraryCatalog again(ours.store->recordings(), ours.store->meetings());
            for (LibraryCatalog::Texts& share : again.unindexed(1)) {
                share.make();
                again.index(std::move(share));
            }
        },
        5);
    QList<Meeting> changed = ours.store->meetings();
    changed[7].title += QStringLiteral(" (renamed)");
    const double listed = bench::medianMs(
        [&] { const LibraryCatalog again(ours.store->recordings(), ours.store->meetings()); }, 5);
    const double one = bench::medianMs(
        [&] { const LibraryCatalog again(ours.store->recordings(), changed, &catalog); }, 15);
    std::printf("large library: catalog made whole %.1f ms (its items alone %.1f ms), again after one meeting "
                "changed %.2f ms\n",
                whole, listed, one);
    const struct {
        const char* name;
        QByteArray target;
        std::optional<QString> query;
    } rows[] = {
        {"list", "/api/items", std::nullopt},
        {"search that finds a few", "/api/items?q=Recording%2012", QStringLiteral("Recording 12")},
        {"search that finds nothing", "/api/items?q=xylophone", QStringLiteral("xylophone")},
        {"two-letter search that finds nothing", "/api/items?q=qz", QStringLiteral("qz")},
    };
    for (const auto& row : rows) {
        const double served = bench::medianMs([&] { fetch(port, row.target); }, 15);
        const double floor = encoded;
        const double limit = row.query && row.query->size() == 2 ? 10 : 50;
        std::printf("large library, %s: %.1f ms (encoding the whole list alone %.1f ms, ratio %.2f; target < %.0f ms)\n",
                    row.name, served, floor, floor > 0 ? served / floor : 0.0, limit);
        bench::printResult((std::string("large library, ") + row.name).c_str(), served, floor,
                           bench::Target::limit(limit));
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    bench::LibraryServerBench ours;
    if (!ours.server->port()) {
        std::fprintf(stderr, "the library server did not start\n");
        return 1;
    }
    throughput(ours);
    hugeHeads(ours);
    itemList(ours);
    return 0;
}
