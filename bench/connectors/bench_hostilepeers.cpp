// What a hostile server costs a tool listing: the growth of resident
// memory while a listing reads an answer that never ends or announces
// 2 GiB, beside a bare client that reads the same stream up to the same
// 4 MiB cap and drops it (target: no more than it), and beside the cap
// itself (target: at most 1.5 times it), and how long the listing takes to
// give up. Each figure comes from a process of its own.
//
//   build/bench/bench_hostilepeers [runs]

#include "AwaitTask.h"
#include "ResultLine.h"
#include "HostilePeer.h"
#include "HttpsPeer.h"
#include "MedianTime.h"
#include "ResidentMemory.h"

#include "connectors/ConnectorTools.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>

#include <qcoro/qcoronetworkreply.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

using namespace vimsel;

namespace {

// A listing of the peer's `mode` answer; whether it ended in a failure.
bool listing(test::HostilePeer& peer, const QString& mode)
{
    ConnectorTools::Services services;
    services.ssl = test::HttpsPeer::clientConfiguration();
    ConnectorTools tools(services);
    try {
        test::awaitTask(tools.listTools(QUrl(peer.url(QStringLiteral("mcp/") + mode)), std::nullopt));
    } catch (const std::exception&) {
        return true;
    }
    return false;
}

QCoro::Task<> bareRead(QUrl url)
{
    // Both go on the next turn of the loop: the reply ends inside its own
    // signal.
    auto* manager = new QNetworkAccessManager;
    QNetworkRequest request(url);
    request.setSslConfiguration(test::HttpsPeer::clientConfiguration());
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
    QNetworkReply* reply = manager->post(request, QByteArray("{}"));
    QByteArray body;
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, &body] {
        body += reply->readAll();
        if (body.size() > ConnectorTools::listingBytes && reply->isRunning())
            reply->abort();
    });
    co_await reply;
    reply->deleteLater();
    manager->deleteLater();
}

} // namespace

// One measurement in a process of its own, so that no heap an earlier one
// left resident hides what this one takes: prints the growth in KiB and
// the milliseconds.
int measure(const QString& url, const QString& mode, bool bare)
{
    test::HostilePeer peer;
    peer.adopt(url);
    // TLS and the network thread, set up before anything is counted.
    listing(peer, QStringLiteral("missing"));
    test::awaitTask(bareRead(QUrl(peer.url(QStringLiteral("missing")))));
    bool failed = true;
    QElapsedTimer timer;
    timer.start();
    const qint64 growth = test::residentGrowthKiB([&] {
        if (bare)
            test::awaitTask(bareRead(QUrl(peer.url(mode))));
        else
            failed = listing(peer, mode);
    });
    std::printf("%lld %.1f %d\n", static_cast<long long>(growth), double(timer.nsecsElapsed()) / 1e6, failed);
    return 0;
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 5 && qstrcmp(argv[1], "--measure") == 0)
        return measure(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), qstrcmp(argv[4], "bare") == 0);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : vimsel::bench::runCount(5);
    test::HostilePeer peer;
    if (!peer.start()) {
        std::printf("%s\n", qPrintable(peer.error()));
        return 1;
    }
    const auto once = [&](const char* mode, const char* side, double& took, bool& failed) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--measure"), peer.url(QString()), QString::fromLatin1(mode), QString::fromLatin1(side)});
        child.waitForFinished(120000);
        const QList<QByteArray> words = child.readAllStandardOutput().trimmed().split(' ');
        took = words.value(1).toDouble();
        failed = words.value(2) == "1";
        return words.value(0).toDouble();
    };
    bool allFailed = true;
    for (const char* mode : {"endless-json", "endless-events", "huge", "huge-unsaid"}) {
        std::vector<double> ours, bare, took;
        for (int run = 0; run < runs; ++run) {
            double ms = 0;
            bool failed = false;
            ours.push_back(once(mode, "listing", ms, failed));
            took.push_back(ms);
            allFailed = allFailed && failed;
            bare.push_back(once(mode, "bare", ms, failed));
        }
        const double mine = bench::median(ours);
        const double floor = std::max(1.0, bench::median(bare));
        const double cap = double(ConnectorTools::listingBytes) / 1024;
        std::printf("%-14s listing grew %.0f KiB and gave up in %.0f ms; a bare client capped alike %.0f KiB, "
                    "ratio %.2f (target <= 1.00); to the %.0f KiB cap %.2f (target <= 1.50)\n",
                    mode, mine, bench::median(took), floor, mine / floor, cap, mine / cap);
        bench::printResult((std::string("hostile listing memory beside a bare client, ") + mode).c_str(), mine, floor,
                           bench::Target::ratio(1.0), "KiB");
        bench::printResult((std::string("hostile listing memory beside the cap, ") + mode).c_str(), mine, cap,
                           bench::Target::ratio(1.5), "KiB");
    }
    if (!allFailed) {
        std::printf("a hostile listing did not fail\n");
        return 1;
    }
    return 0;
}
