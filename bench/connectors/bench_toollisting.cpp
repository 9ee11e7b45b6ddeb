// A cold listing of the reference MCP server's tools (server-everything,
// nothing cached, a new connection): over loopback TLS beside curl's three
// POSTs (initialize, initialized, tools/list) on one connection (target: a
// ratio of at most 1.5), and over stdio beside a bare spawn of the same
// command to its first answer (target: at most 1.3).
//
//   build/bench/bench_toollisting [runs]

#include "AwaitTask.h"
#include "ResultLine.h"
#include "EverythingServer.h"
#include "HttpsPeer.h"
#include "MedianTime.h"

#include "connectors/ConnectorTools.h"
#include "platform/Clock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>

#include <cstdio>
#include <exception>
#include <optional>
#include <vector>

using namespace vimsel;

namespace {

// Compact JSON has no line breaks, so the request is a single line; firstAnswer relies on that
// when it ends the message with one newline. The id of 1 is what it then looks for in the answer.
const QByteArray initialize = QJsonDocument(QJsonObject{
    {"jsonrpc", "2.0"}, {"id", 1}, {"method", "initialize"},
    {"params", QJsonObject{{"protocolVersion", "2025-06-18"}, {"capabilities", QJsonObject()},
                           {"clientInfo", QJsonObject{{"name", "bench"}, {"version", "1.0"}}}}}}).toJson(QJsonDocument::Compact);
// A notification: without an id it asks for no answer, so nothing waits for one.
const QByteArray initialized = R"({"jsonrpc":"2.0","method":"notifications/initialized","params":{}})";
const QByteArray list = R"({"jsonrpc":"2.0","id":2,"method":"tools/list","params":{}})";

// Builds the arguments of one POST without running it. An empty session leaves the session header
// out, as for initialize, which has none yet. The answer's body goes to /dev/null, so stdout stays
// free for what a caller adds.
QStringList post(const QUrl& url, const QByteArray& body, const QByteArray& session)
{
    QStringList arguments{QStringLiteral("-s"), QStringLiteral("-o"), QStringLiteral("/dev/null"),
                          QStringLiteral("--cacert"), test::HttpsPeer::tlsFolder() + QStringLiteral("/ca.pem"),
                          QStringLiteral("-H"), QStringLiteral("Content-Type: application/json"),
                          QStringLiteral("-H"), QStringLiteral("Accept: application/json, text/event-stream"),
                          QStringLiteral("-H"), QStringLiteral("MCP-Protocol-Version: 2025-06-18")};
    if (!session.isEmpty())
        arguments << QStringLiteral("-H") << QStringLiteral("MCP-Session-Id: ") + QString::fromLatin1(session);
    return arguments << QStringLiteral("--data-binary") << QString::fromUtf8(body) << url.toString();
}

// A session opened beforehand: curl cannot carry a reply's header into its
// next request, so its second and third POSTs go to this one while its
// first opens a new session, as ours does.
QByteArray openSession(const QUrl& url)
{
    QProcess curl;
    QStringList arguments = post(url, initialize, {});
    // Prints the reply's headers to stdout, the one place the session id can be read from.
    arguments.insert(0, QStringLiteral("-D-"));
    curl.start(QStringLiteral("curl"), arguments);
    curl.waitForFinished(10000);
    QByteArray session;
    // Header names may come in either case, so only the comparison is lowered and the id keeps its
    // own. sizeof counts the closing NUL: 16 - 1 = 15, the length of the prefix; trimmed() then
    // drops the blank and the carriage return.
    for (const QByteArray& line : curl.readAllStandardOutput().split('\n'))
        if (line.toLower().startsWith("mcp-session-id:"))
            session = line.mid(qsizetype(sizeof("mcp-session-id:")) - 1).trimmed();
    // The handshake is completed here, untimed, before any tools/list uses the session.
    if (!session.isEmpty()) {
        curl.start(QStringLiteral("curl"), post(url, initialized, session));
        curl.waitForFinished(10000);
    }
    return session;
}

// Starts the command and waits for the first line it answers initialize
// with: the milliseconds until then, none without an answer. The command
// is ended after, untimed.
std::optional<double> firstAnswer(const QString& program)
{
    // Started before the process, so the spawn itself is part of the figure.
    QElapsedTimer timer;
    timer.start();
    QProcess server;
    server.setStandardErrorFile(QProcess::nullDevice());
    server.start(program, {QStringLiteral("stdio")});
    server.write(initialize + '\n');
    bool answered = false;
    // The 10 s apply to each wait for output, not to the whole answer. Only complete lines are
    // read; a partial one stays buffered until more arrives, and lines without the id are skipped.
    // A timeout or the server's exit ends the loop unanswered.
    while (!answered && server.waitForReadyRead(10000))
        while (server.canReadLine() && !answered)
            answered = server.readLine().contains("\"id\":1");
    const double took = double(timer.nsecsElapsed()) / 1e6;
    server.kill();
    // Waits for the end, so that this server does not run on beside the next one timed.
    server.waitForFinished();
    return answered ? std::optional<double>(took) : std::nullopt;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : vimsel::bench::runCount(20);
    if (!test::EverythingServer::installed() || QStandardPaths::findExecutable(QStringLiteral("curl")).isEmpty()) {
        std::printf("node, mcp-server-everything and curl are needed (scripts/deps)\n");
        return 1;
    }
    test::EverythingServer server;
    if (!server.start()) {
        std::printf("server-everything did not start behind TLS\n");
        return 1;
    }
    ConnectorTools::Services services;
    services.clock = &platform::Clock::system();
    services.ssl = test::HttpsPeer::clientConfiguration();
    Connector remote;
    remote.name = QStringLiteral("Everything over TLS");
    remote.url = server.url().toString();
    // Each listing from a new client, so nothing is cached.
    bool listed = true;
    // One failure or empty list turns `listed` false for good, and the && then skips further
    // listings. The times taken after that mean nothing, but main returns before printing them.
    const auto listCold = [&](const Connector& connector) {
        ConnectorTools tools(services);
        try {
            listed = listed && !test::awaitTask(tools.tools(connector)).isEmpty();
        } catch (const std::exception& error) {
            std::printf("%s: %s\n", qPrintable(connector.name), error.what());
            listed = false;
        }
    };
    const auto listRemote = [&] { listCold(remote); };
    // One untimed listing first keeps one-time costs of the process out of the median.
    listRemote();
    const double tls = bench::medianMs(listRemote, runs);

    const QByteArray session = openSession(server.url());
    if (session.isEmpty()) {
        std::printf("curl got no session\n");
        return 1;
    }
    // Each --next starts a new request with its own options, while the single curl process can
    // keep the connection open across all three.
    const QStringList three = post(server.url(), initialize, {}) + QStringList{QStringLiteral("--next")}
        + post(server.url(), initialized, session) + QStringList{QStringLiteral("--next")}
        + post(server.url(), list, session);
    bool curled = true;
    // The time includes starting curl, not just its requests.
    const double curl = bench::medianMs([&] {
        QProcess process;
        process.start(QStringLiteral("curl"), three);
        curled = curled && process.waitForFinished(10000) && process.exitCode() == 0;
    }, runs);

    Connector local;
    local.name = QStringLiteral("Everything over stdio");
    local.command = QStringLiteral("mcp-server-everything");
    local.arguments = {QStringLiteral("stdio")};
    const auto listLocal = [&] { listCold(local); };
    listLocal();
    const double stdio = bench::medianMs(listLocal, runs);
    bool answered = true;
    const QString program = test::EverythingServer::program();
    std::vector<double> spawns;
    // Stops at the first missing answer, whose 0 is never reported because the check below returns
    // first.
    for (int i = 0; i < runs && answered; ++i) {
        const std::optional<double> took = firstAnswer(program);
        answered = took.has_value();
        spawns.push_back(took.value_or(0));
    }
    // firstAnswer does its own timing, since timing the whole call would count ending the server
    // too.
    const double spawn = bench::median(spawns);
    if (!listed || !curled || !answered) {
        std::printf("a listing failed (ours %d, curl %d, bare spawn %d)\n", listed, curled, answered);
        return 1;
    }
    // Ours over the bare time: 30 ms beside 20 ms gives 1.50, just within the target.
    std::printf("cold listing over TLS %.1f ms, curl's three POSTs on one connection %.1f ms, ratio %.2f "
                "(target <= 1.50)\n",
                tls, curl, tls / curl);
    bench::printResult("cold tool listing over TLS", tls, curl, bench::Target::ratio(1.5));
    std::printf("cold listing over stdio %.1f ms, bare spawn to its first answer %.1f ms, ratio %.2f "
                "(target <= 1.30)\n",
                stdio, spawn, stdio / spawn);
    bench::printResult("cold tool listing over stdio", stdio, spawn, bench::Target::ratio(1.3));
    return 0;
}
