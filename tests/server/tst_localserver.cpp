// The local server on a real socket: listening, reading requests however
// they arrive, one answer per connection, limits and who may connect.

#include "ServerRig.h"

#include "LogTail.h"
#include "ResidentMemory.h"

#include "server/HTTPConnection.h"
#include "server/HTTPRequestReader.h"
#include "server/HTTPServer.h"
#include "server/LoopbackPeer.h"
#include "server/ServerLoop.h"

#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryFile>

#include <atomic>
#include <latch>
#include <thread>

#include <arpa/inet.h>
#include <csignal>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace vimsel;
using namespace vimsel::test;

namespace {

int openDescriptors()
{
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot).size());
}

// How many descriptors this process may open, raised as far as allowed.
rlim_t descriptorRoom()
{
    rlimit limit{};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = std::min<rlim_t>(limit.rlim_max, 16384);
    ::setrlimit(RLIMIT_NOFILE, &limit);
    ::getrlimit(RLIMIT_NOFILE, &limit);
    return limit.rlim_cur;
}

// Open descriptors of this process on the file at `path`.
int descriptorsOn(const QString& path)
{
    const QDir fds(QStringLiteral("/proc/self/fd"));
    int count = 0;
    for (const QFileInfo& fd : fds.entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot))
        count += fd.symLinkTarget() == path;
    return count;
}

// A recording file of 100 MiB (sparse) in the rig's videos folder.
QString bigFile(ServerRig& rig)
{
    const QString folder = rig.storeFixture.folder.file("videos");
    QDir().mkpath(folder);
    QFile file(folder + "/large.mp4");
    if (file.open(QIODevice::WriteOnly))
        file.resize(104857600);
    return QFileInfo(file).canonicalFilePath();
}

// Many clients on plain sockets: each connects, sends `bytes` and then
// reads nothing (with a receive buffer as small as the kernel allows).
class Flood {
public:
    Flood(quint16 port, int count, const QByteArray& bytes)
    {
        sockaddr_in server{};
        server.sin_family = AF_INET;
        server.sin_port = htons(port);
        server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        for (int i = 0; i < count; ++i) {
            const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            if (fd < 0)
                break;
            const int small = 1024;
            ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof(small));
            m_fds.append(fd);
            if (::connect(fd, reinterpret_cast<const sockaddr*>(&server), sizeof(server)) != 0)
                continue;
            ++m_connected;
            if (!bytes.isEmpty())
                ::send(fd, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL);
        }
    }
    ~Flood()
    {
        for (const int fd : std::as_const(m_fds))
            ::close(fd);
    }
    int connected() const { return m_connected; }
    // Bytes waiting to be read, on all the sockets.
    int received() const
    {
        int total = 0;
        for (const int fd : m_fds) {
            int waiting = 0;
            if (::ioctl(fd, FIONREAD, &waiting) == 0)
                total += waiting;
        }
        return total;
    }

private:
    QList<int> m_fds;
    int m_connected = 0;
};

// A client on a plain blocking socket, for bytes in bulk.
class BulkClient {
public:
    explicit BulkClient(quint16 port)
    {
        sockaddr_in server{};
        server.sin_family = AF_INET;
        server.sin_port = htons(port);
        server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (m_fd >= 0 && ::connect(m_fd, reinterpret_cast<const sockaddr*>(&server), sizeof(server)) != 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~BulkClient()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool connected() const { return m_fd >= 0; }

    // Sends all of `bytes`; false once the server stopped taking them.
    bool send(QByteArrayView bytes)
    {
        for (qsizetype sent = 0; sent < bytes.size();) {
            const ssize_t n = ::send(m_fd, bytes.data() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            sent += n;
        }
        return true;
    }
    // Whether an answer's first bytes came within `waitMs`.
    bool answered(int waitMs = 20000)
    {
        pollfd ready{m_fd, POLLIN, 0};
        return ::poll(&ready, 1, waitMs) == 1;
    }
    // The answer, once its whole body came (or the server closed or went
    // quiet for `waitMs`).
    Answer answer(int waitMs = 20000)
    {
        QByteArray raw;
        char buffer[65536];
        bool closed = false;
        for (Answer sofar; answered(waitMs);) {
            const ssize_t n = ::recv(m_fd, buffer, sizeof(buffer), 0);
            if (n <= 0) {
                closed = true;
                break;
            }
            raw.append(buffer, n);
            sofar = readAnswer(raw, false);
            if (sofar.status && sofar.body.size() >= sofar.headers.value("content-length").toLongLong())
                break;
        }
        return readAnswer(raw, closed);
    }

private:
    int m_fd = -1;
};

// The head of a request from a local program, declaring a body of
// `bodyBytes`.
QByteArray headWithBody(const QByteArray& method, const QByteArray& target, quint16 port, qint64 bodyBytes,
                        bool identified = true)
{
    return method + ' ' + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port) + "\r\n"
        + (identified ? "X-Vimsel: 1\r\n" : "") + "Content-Length: " + QByteArray::number(bodyBytes) + "\r\n\r\n";
}

// 16 MiB of head: the request line, then one short line after another.
QByteArray hugeHead(quint16 port)
{
    QByteArray head = "GET /api/status HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port) + "\r\n";
    const QByteArray line = "a:b\r\n";
    head.reserve(HTTPRequestReader::maxRequestBytes);
    while (head.size() + line.size() <= HTTPRequestReader::maxRequestBytes)
        head += line;
    return head;
}


// An HTTP server on `loop` with `config` on a free port, answering with
// `handler`; gone with the loop's next invoke of its deletion. Null, with
// `error` said, when it could not listen.
HTTPServer* startedServer(ServerLoop& loop, HTTPServer::Config config, HTTPServer::Handler handler, QString& error)
{
    HTTPServer* server = nullptr;
    bool listening = false;
    loop.invoke([&] {
        config.port = 0;
        server = new HTTPServer(loop, config, std::move(handler));
        listening = server->start(error);
    });
    if (listening)
        return server;
    loop.invoke([&] { delete server; });
    return nullptr;
}
} // namespace

class TestLocalServer : public QObject {
    Q_OBJECT

    QTemporaryDir m_logs;

private Q_SLOTS:
    void initTestCase() { QVERIFY(LogTail::pinFolder(m_logs.path())); }

    void listensOnceOnLoopback()
    {
        ServerRig rig;
        QVERIFY(rig.port != 0);
        QCOMPARE(rig.server->baseURL(), std::optional<QUrl>(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(rig.port))));
        rig.server->start();
        QCOMPARE(rig.server->port(), std::optional<quint16>(rig.port));

        const Answer status = rig.get("/api/status");
        QCOMPARE(status.status, 200);
        QCOMPARE(status.json(), QJsonObject({{"app", "Vimsel"}, {"ok", true}}));
        QCOMPARE(status.headers.value("connection"), QByteArray("close"));
        QCOMPARE(status.headers.value("x-content-type-options"), QByteArray("nosniff"));
        QVERIFY(status.closed);

        QTcpSocket six;
        six.connectToHost(QHostAddress::LocalHostIPv6, rig.port);
        QVERIFY(!six.waitForConnected(3000));

        // Its thread shows under its own name.
        QStringList threads;
        for (const QString& task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(task));
            if (comm.open(QIODevice::ReadOnly))
                threads.append(QString::fromUtf8(comm.readAll().trimmed()));
        }
        QVERIFY2(threads.contains(QStringLiteral("library-server")), qPrintable(threads.join(u',')));
    }

    void aTakenPortIsLogged()
    {
        ServerRig first;
        ServerRig second([&](LocalLibraryServer::Config& config) { config.port = first.port; });
        QCOMPARE(second.server->baseURL(), std::nullopt);
        QCOMPARE(first.get("/api/status").status, 200);
    }

    void requestInPieces()
    {
        ServerRig rig;
        RawClient client(rig.port);
        client.write("POST /api/extension/meet HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(rig.port));
        client.write("\r\nX-Vimsel: 1\r\nContent-Length: 13\r\n\r");
        client.write("\n{\"title\"");
        QCOMPARE(client.socket().bytesAvailable(), 0);
        client.write(":\"x\"}");
        const Answer answer = client.finish();
        QCOMPARE(answer.status, 200);
        QCOMPARE(answer.json(), QJsonObject({{"ok", false}}));
    }

    void onlyTheFirstOfTwoRequests()
    {
        ServerRig rig;
        const Answer answer = send(rig.port, request("GET", "/api/status", rig.port) + request("GET", "/api/storage", rig.port));
        QCOMPARE(answer.status, 200);
        QCOMPARE(answer.raw.count("HTTP/1.1"), 1);
        QCOMPARE(answer.json()["app"].toString(), QStringLiteral("Vimsel"));
        QVERIFY(answer.closed);
    }

    // A huge head is answered 431 while the client is still sending it,
    // and clients sending such heads one after another leave the server
    // answering others.
    void hugeHeadsAreRefusedAtTheirStart()
    {
        ServerRig rig;
        const QByteArray head = hugeHead(rig.port);
        {
            BulkClient client(rig.port);
            QVERIFY(client.send(QByteArrayView(head).first(1024 * 1024)));
            const Answer answer = client.answer();
            QCOMPARE(answer.status, 431);
            QCOMPARE(answer.json(), QJsonObject({{"error", "request head too large"}}));
        }
        std::atomic<bool> stop = false;
        std::atomic<int> refused = 0;
        std::vector<std::thread> senders;
        for (int i = 0; i < 8; ++i)
            senders.emplace_back([&] {
                while (!stop) {
                    BulkClient client(rig.port);
                    client.send(head);
                    if (client.answer(5000).status == 431)
                        ++refused;
                }
            });
        QTRY_VERIFY_WITH_TIMEOUT(refused >= 8, 60000);
        for (int i = 0; i < 5; ++i)
            QCOMPARE(rig.get("/api/status").status, 200);
        stop = true;
        for (std::thread& sender : senders)
            sender.join();
    }

    // A body is read only when its route takes it, and no more of it than
    // the route takes: the others are answered before it comes.
    void bodiesWaitForTheirRoute_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<int>("status");
        const quint16 port = 0;
        QTest::newRow("refused route") << headWithBody("POST", "/api/ask", port, 16'000'000, false) << 403;
        QTest::newRow("past what a question takes") << headWithBody("POST", "/api/ask", port, 2 * 1024 * 1024) << 413;
        QTest::newRow("past any request") << headWithBody("POST", "/api/tab/chunk/X", port, 20'000'000) << 413;
        QTest::newRow("a route that takes none") << headWithBody("GET", "/api/status", port, 16'000'000) << 200;
    }

    void bodiesWaitForTheirRoute()
    {
        QFETCH(QByteArray, head);
        QFETCH(int, status);
        ServerRig rig;
        head.replace("127.0.0.1:0\r\n", "127.0.0.1:" + QByteArray::number(rig.port) + "\r\n");
        BulkClient client(rig.port);
        QVERIFY(client.send(head));
        QVERIFY(client.send(QByteArray(64 * 1024, 'x')));
        QCOMPARE(client.answer().status, status);
    }

    // Many connections with large bodies: a refused route holds none of
    // them, and the memory of bodies a route took goes back once they are
    // gone.
    void largeBodiesLeaveNoMemoryBehind()
    {
        ServerRig rig;
        constexpr int clients = 64;
        const QByteArray body(2 * 1024 * 1024, 'v');
        const QByteArray taken = headWithBody("POST", "/api/tab/chunk/X", rig.port, body.size());
        const QByteArray refused = headWithBody("POST", "/api/ask", rig.port, 16'000'000, false);
        // Every body is held (or refused) at once, then they end.
        const auto sendAll = [&](const QByteArray& head) {
            std::vector<std::unique_ptr<BulkClient>> open;
            for (int i = 0; i < clients; ++i) {
                open.push_back(std::make_unique<BulkClient>(rig.port));
                open.back()->send(head);
                open.back()->send(QByteArrayView(body).first(body.size() - 1));
            }
            QList<int> statuses;
            QElapsedTimer waited;
            waited.start();
            for (auto& client : open) {
                client->send(QByteArrayView(body).last(1));
                // The answer may be made on this thread.
                while (!client->answered(0) && waited.elapsed() < 30000)
                    QTest::qWait(5);
                statuses.append(client->answered(0) ? client->answer().status : 0);
            }
            return statuses;
        };
        QCOMPARE(rig.get("/api/status").status, 200);
        const qint64 before = statusKiB("VmRSS:");
        QList<int> statuses;
        const qint64 refusedPeak = residentGrowthKiB([&] { statuses = sendAll(refused); });
        QCOMPARE(statuses, QList<int>(clients, 403));
        QVERIFY2(refusedPeak < 16 * 1024, qPrintable(QStringLiteral("refused bodies took %1 KiB").arg(refusedPeak)));
        QCOMPARE(sendAll(taken), QList<int>(clients, 200));
        QTRY_VERIFY2_WITH_TIMEOUT(statusKiB("VmRSS:") - before < 8 * 1024,
                                  qPrintable(QStringLiteral("%1 KiB still held").arg(statusKiB("VmRSS:") - before)),
                                  30000);
    }

    void malformedHeadGets400()
    {
        ServerRig rig;
        const Answer one = send(rig.port, "GET\r\n\r\n");
        QCOMPARE(one.status, 400);
        QCOMPARE(one.json(), QJsonObject({{"error", "bad request"}}));
        QCOMPARE(send(rig.port, "GET /\xfe\xff HTTP/1.1\r\n\r\n").status, 400);
    }

    // Heads two readers could read apart are refused before any route; an
    // absolute-form target is taken only when it names this server.
    // "<host>" is "127.0.0.1:<port>", "<id>" a recording's.
    void strictHeads_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<int>("status");
        // A recording's deletion, which the refusal keeps from happening.
        const QByteArray item = "DELETE /api/items/<id> HTTP/1.1\r\nHost: <host>\r\nX-Vimsel: 1\r\n";
        QTest::newRow("two lengths") << item + "Content-Length: 0\r\nContent-Length: 5\r\n\r\nhello" << 400;
        QTest::newRow("two hosts") << QByteArray("GET /api/items HTTP/1.1\r\nHost: <host>\r\nHost: evil.example\r\n\r\n") << 400;
        QTest::newRow("length -1") << item + "Content-Length: -1\r\n\r\n" << 400;
        QTest::newRow("length +5") << item + "Content-Length: +5\r\n\r\nhello" << 400;
        QTest::newRow("length 0x10") << item + "Content-Length: 0x10\r\n\r\n" << 400;
        QTest::newRow("length 5, 5") << item + "Content-Length: 5, 5\r\n\r\nhello" << 400;
        QTest::newRow("chunked") << item + "Transfer-Encoding: chunked\r\n\r\n0\r\n\r\n" << 501;
        QTest::newRow("an unknown version") << QByteArray("GET /api/items HTTP/3\r\nHost: <host>\r\n\r\n") << 400;
        QTest::newRow("a foreign absolute-form target")
            << QByteArray("GET http://evil.example/api/items HTTP/1.1\r\nHost: <host>\r\n\r\n") << 403;
        QTest::newRow("another port in an absolute-form target")
            << QByteArray("GET http://127.0.0.1:1/api/items HTTP/1.1\r\nHost: <host>\r\n\r\n") << 403;
        QTest::newRow("our own absolute-form target") << QByteArray("GET http://<host>/api/items HTTP/1.1\r\nHost: <host>\r\n\r\n")
                                                      << 200;
        QTest::newRow("a plain request") << QByteArray("GET /api/items HTTP/1.1\r\nHost: <host>\r\n\r\n") << 200;
    }

    void strictHeads()
    {
        QFETCH(QByteArray, head);
        QFETCH(int, status);
        ServerRig rig;
        const Recording kept = rig.addRecording("kept.mp4", "kept");
        head.replace("<host>", "127.0.0.1:" + QByteArray::number(rig.port)).replace("<id>", json::uuidText(kept.id).toLatin1());
        const Answer answer = send(rig.port, head);
        QCOMPARE(answer.status, status);
        if (status == 200)
            QVERIFY(answer.json().contains("items"));
        QCOMPARE(rig.store->recordings().size(), 1);
    }

    void aRequestHasOneDeadline()
    {
        ServerRig rig([](LocalLibraryServer::Config& config) { config.limits.requestSeconds = 0.5; });
        RawClient silent(rig.port);
        const Answer nothing = silent.finish();
        QVERIFY(nothing.closed);
        QVERIFY(!nothing.answered);
        // A head that trickles in a byte at a time is cut off all the same.
        RawClient trickle(rig.port);
        trickle.write("GET /api/status HTTP/1.1\r\nX-Slow: ");
        QElapsedTimer waited;
        waited.start();
        while (trickle.socket().state() == QAbstractSocket::ConnectedState && waited.elapsed() < 20000)
            trickle.write("a");
        QVERIFY2(trickle.socket().state() != QAbstractSocket::ConnectedState,
                 "a client sending a byte at a time was never closed");
        QVERIFY(!trickle.finish().answered);
    }

    void anAnswerNobodyReadsIsDropped()
    {
        ServerRig rig([](LocalLibraryServer::Config& config) { config.limits.sendSeconds = 0.3; });
        const QString large = bigFile(rig);
        const QByteArray id = json::uuidText(rig.addRecordingAt(QFileInfo(large).path(), "large.mp4").id).toLatin1();
        Flood reader(rig.port, 1, request("GET", "/media/" + id, rig.port));
        QTRY_VERIFY_WITH_TIMEOUT(reader.received() > 0, 20000);
        // The client takes no more: the server gives the file back.
        QTRY_VERIFY_WITH_TIMEOUT(descriptorsOn(large) == 0, 20000);
        QCOMPARE(rig.get("/api/status").status, 200);
    }

    // Thousands of clients that connect and stall, each way a client can,
    // leave the server answering others, within its share of descriptors,
    // with one line in the log; all of them come back when they leave.
    void stalledClientsLeaveRoom_data()
    {
        QTest::addColumn<QByteArray>("sent");
        QTest::newRow("silent") << QByteArray();
        QTest::newRow("half a head") << QByteArray("GET /api/status HTTP/1.1\r\nX-Slow: a");
        QTest::newRow("never reading a large answer") << QByteArray("media");
    }

    void stalledClientsLeaveRoom()
    {
        QFETCH(QByteArray, sent);
        ServerRig rig([](LocalLibraryServer::Config& config) { config.maxConnections = 32; });
        const int cap = rig.server->connectionCap();
        QCOMPARE(cap, 32);
        if (sent == "media") {
            const QString large = bigFile(rig);
            const Recording recording = rig.addRecordingAt(QFileInfo(large).path(), "large.mp4");
            sent = request("GET", "/media/" + json::uuidText(recording.id).toLatin1(), rig.port);
        }
        QCOMPARE(rig.get("/api/status").status, 200);
        const int before = openDescriptors();
        const int clients = std::min(2000, int(descriptorRoom()) - before - 4 * cap - 64);
        QVERIFY2(clients >= 1000, "too few descriptors for a thousand clients");
        LogTail log;
        {
            Flood flood(rig.port, clients, sent);
            QCOMPARE(flood.connected(), clients);
            const Answer answer = rig.get("/api/status");
            QCOMPARE(answer.status, 200);
            QVERIFY2(openDescriptors() - before - clients <= 2 * cap + 8,
                     qPrintable(QStringLiteral("%1 descriptors open").arg(openDescriptors() - before - clients)));
        }
        // Counted once it holds: the process's other threads open and close
        // descriptors of their own, so a second count may differ.
        QVERIFY(QTest::qWaitFor([&] { return openDescriptors() <= before; }, 90000));
        QCOMPARE(log.lines().filter("library server: ").size(), 1);
        QCOMPARE(log.lines().filter("library server: ").first(),
                 QStringLiteral("library server: 32 connections open, closing the ones idle longest"));
    }

    // When the server is full, the connection idle longest goes first;
    // one waiting for its answer (the extension's poll) goes last.
    void theIdlestGoFirst()
    {
        ServerRig rig([](LocalLibraryServer::Config& config) { config.maxConnections = 3; });
        RawClient poll(rig.port);
        poll.write(request("GET", "/api/browser/next", rig.port, {"X-Vimsel-Extension: " + rig.extensionID.toLatin1()}));
        QTRY_COMPARE_WITH_TIMEOUT(rig.bridge.waitingPolls(), 1, 20000);
        RawClient oldest(rig.port);
        RawClient younger(rig.port);
        QCOMPARE(rig.get("/api/status").status, 200);
        const Answer dropped = oldest.finish();
        QVERIFY(dropped.closed);
        QVERIFY(!dropped.answered);
        younger.write(request("GET", "/api/status", rig.port));
        QCOMPARE(younger.finish().status, 200);
        QCOMPARE(rig.bridge.waitingPolls(), 1);
    }

    // Connections that wait to be accepted together leave room the same
    // way: the first of them goes before one that waits for its answer.
    void theIdlestGoFirstAmongThoseAcceptedTogether()
    {
        ServerLoop loop;
        QVERIFY(loop.start("test-server"));
        std::atomic<int> polls = 0;
        HTTPServer::Config config;
        config.maxConnections = 3;
        QString error;
        HTTPServer* server = startedServer(loop, config, [&](const HTTPRequest& request, const HTTPReply& reply) {
            if (request.path == QStringLiteral("/status"))
                reply.send(HTTPResponse::json({{"ok", true}}));
            else
                ++polls;
        }, error);
        QVERIFY2(server, qPrintable(error));
        const quint16 port = server->serverPort();
        BulkClient poll(port);
        QVERIFY(poll.send("GET /poll HTTP/1.1\r\n\r\n"));
        QTRY_COMPARE_WITH_TIMEOUT(polls.load(), 1, 20000);
        // The loop waits while three more connect; then it takes them at once.
        std::latch held(1);
        loop.post([&] { held.wait(); });
        BulkClient oldest(port);
        BulkClient younger(port);
        BulkClient status(port);
        QVERIFY(status.send("GET /status HTTP/1.1\r\n\r\n"));
        held.count_down();
        QCOMPARE(status.answer().status, 200);
        const Answer dropped = oldest.answer();
        QVERIFY(dropped.closed);
        QVERIFY(!dropped.answered);
        QVERIFY(!poll.answered(0));
        QVERIFY(!younger.answered(0));
        loop.invoke([&] { delete server; });
    }

    // A server told to check no one admits no one; one left with its
    // default check admits this user.
    void aServerWithoutItsPeerCheckAdmitsNoOne_data()
    {
        QTest::addColumn<bool>("checked");
        QTest::newRow("default check") << true;
        QTest::newRow("check taken away") << false;
    }

    void aServerWithoutItsPeerCheckAdmitsNoOne()
    {
        QFETCH(bool, checked);
        ServerLoop loop;
        QVERIFY(loop.start("test-server"));
        HTTPServer::Config config;
        if (!checked)
            config.admits = {};
        QString error;
        HTTPServer* server = startedServer(loop, config, [](const HTTPRequest&, const HTTPReply& reply) {
            reply.send(HTTPResponse::json({{"ok", true}}));
        }, error);
        QVERIFY2(server, qPrintable(error));
        BulkClient client(server->serverPort());
        QVERIFY(client.send("GET /status HTTP/1.1\r\n\r\n"));
        const Answer answer = client.answer();
        QCOMPARE(answer.answered, checked);
        if (checked)
            QCOMPARE(answer.status, 200);
        loop.invoke([&] { delete server; });
    }

    // Out of descriptors, a client is closed at once instead of left
    // hanging, and the server takes the next one once there are some.
    void goesOnAfterDescriptorsRanOut()
    {
        ServerRig rig;
        QCOMPARE(rig.get("/api/status").status, 200);
        rlimit limit{};
        QCOMPARE(::getrlimit(RLIMIT_NOFILE, &limit), 0);
        const rlimit saved = limit;
        limit.rlim_cur = rlim_t(openDescriptors() + 16);
        QCOMPARE(::setrlimit(RLIMIT_NOFILE, &limit), 0);
        // Every descriptor taken but one, which the client's socket takes.
        QList<int> filler;
        for (int fd = ::dup(0); fd >= 0; fd = ::dup(0))
            filler.append(fd);
        ::close(filler.takeLast());
        Answer refused;
        {
            RawClient client(rig.port);
            QVERIFY(client.connectedOK);
            client.socket().write(request("GET", "/api/status", rig.port));
            refused = client.finish();
        }
        for (const int fd : std::as_const(filler))
            ::close(fd);
        QCOMPARE(::setrlimit(RLIMIT_NOFILE, &saved), 0);
        QVERIFY2(refused.closed, "a client waited while the server had no descriptors");
        QVERIFY(!refused.answered);
        QCOMPARE(rig.get("/api/status").status, 200);
    }

    void hostMustBeOurs()
    {
        ServerRig rig;
        const Answer rebound = send(rig.port, "GET /api/items HTTP/1.1\r\nHost: evil.example:" + QByteArray::number(rig.port) + "\r\n\r\n");
        QCOMPARE(rebound.status, 403);
        QCOMPARE(rebound.json(), QJsonObject({{"error", "forbidden"}}));
        QCOMPARE(send(rig.port, "GET /api/items HTTP/1.1\r\n\r\n").status, 403);
        QCOMPARE(send(rig.port, "GET /api/items HTTP/1.1\r\nHost: localhost:" + QByteArray::number(rig.port) + "\r\n\r\n").status,
                 200);
    }

    void curlReadsTheStatus()
    {
        ServerRig rig;
        QProcess curl;
        curl.start("curl", {"-s", "-i", "--max-time", "20", QStringLiteral("http://127.0.0.1:%1/api/status").arg(rig.port)});
        QVERIFY(QSignalSpy(&curl, &QProcess::finished).wait(30000));
        const Answer answer = readAnswer(curl.readAllStandardOutput(), true);
        QCOMPARE(answer.status, 200);
        QCOMPARE(answer.json()["ok"].toBool(), true);
    }

    void anotherUsersClientGetsNoAnswer()
    {
        if (::geteuid() != 0)
            QSKIP("dropping to another user needs root");
        ServerRig rig;
        QProcess curl;
        curl.start("setpriv", {"--reuid=65534", "--regid=65534", "--clear-groups", "curl", "-s", "-i", "--max-time", "20",
                               QStringLiteral("http://127.0.0.1:%1/api/status").arg(rig.port)});
        QVERIFY(QSignalSpy(&curl, &QProcess::finished).wait(30000));
        QVERIFY2(curl.exitCode() != 0, curl.readAllStandardError().constData());
        QCOMPARE(curl.readAllStandardOutput(), QByteArray());
        // The server goes on answering its own user.
        QCOMPARE(rig.get("/api/status").status, 200);
    }

    // The owners of many connections accepted together, more than one
    // exchange with the kernel asks for, another user's among them.
    void ownersOfManyConnections()
    {
        const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(local);
        QCOMPARE(::bind(listener, reinterpret_cast<const sockaddr*>(&local), sizeof(local)), 0);
        QCOMPARE(::listen(listener, 128), 0);
        QCOMPARE(::getsockname(listener, reinterpret_cast<sockaddr*>(&local), &length), 0);
        const quint16 port = ntohs(local.sin_port);
        std::vector<std::unique_ptr<BulkClient>> ours;
        for (int i = 0; i < 40; ++i)
            ours.push_back(std::make_unique<BulkClient>(port));
        QProcess other;
        const bool root = ::geteuid() == 0;
        if (root) {
            other.start("setpriv", {"--reuid=65534", "--regid=65534", "--clear-groups", "curl", "-s", "--max-time",
                                    "20", QStringLiteral("http://127.0.0.1:%1/").arg(port)});
            QVERIFY(other.waitForStarted());
        }
        std::vector<int> accepted;
        std::vector<sockaddr_in> peers;
        while (int(accepted.size()) < 40 + int(root)) {
            sockaddr_in peer{};
            socklen_t peerLength = sizeof(peer);
            const int fd = ::accept4(listener, reinterpret_cast<sockaddr*>(&peer), &peerLength, SOCK_CLOEXEC);
            QVERIFY(fd >= 0);
            accepted.push_back(fd);
            peers.push_back(peer);
        }
        std::vector<std::optional<uid_t>> owners(peers.size());
        LoopbackPeer::findOwners(peers, local, owners);
        int mine = 0;
        int others = 0;
        for (const std::optional<uid_t>& owner : owners) {
            QVERIFY(owner.has_value());
            mine += *owner == ::geteuid();
            others += *owner == 65534;
        }
        QCOMPARE(mine, 40);
        QCOMPARE(others, int(root));
        for (const int fd : accepted)
            ::close(fd);
        ::close(listener);
        if (root)
            QVERIFY(other.waitForFinished(30000));
    }

    // A client gone while a file's bytes go out leaves the host running,
    // though the host lets SIGPIPE end it (Qt's sockets set it aside, a
    // benchmark's plain process does not) and sendfile cannot be told not
    // to raise it.
    void aClientGoneMidFileEndsNoHost()
    {
        struct sigaction plain {};
        plain.sa_handler = SIG_DFL;
        sigemptyset(&plain.sa_mask);
        struct sigaction before {};
        QCOMPARE(::sigaction(SIGPIPE, &plain, &before), 0);
        const auto restore = qScopeGuard([&before] { ::sigaction(SIGPIPE, &before, nullptr); });
        QTemporaryFile clip;
        QVERIFY(clip.open());
        QVERIFY(clip.resize(1 << 20));
        const int fileFd = ::open(QFile::encodeName(clip.fileName()).constData(), O_RDONLY | O_CLOEXEC);
        QVERIFY(fileFd >= 0);
        int pair[2] = {-1, -1};
        QCOMPARE(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, pair), 0);
        // The request, and the client leaves before its answer.
        const QByteArray get = "GET /clip HTTP/1.1\r\n\r\n";
        QCOMPARE(::send(pair[1], get.constData(), size_t(get.size()), MSG_NOSIGNAL), ssize_t(get.size()));
        ::close(pair[1]);

        ServerLoop loop;
        QVERIFY(loop.start("test-server"));
        std::atomic<bool> finished = false;
        HTTPConnection* connection = nullptr;
        loop.invoke([&] {
            connection = new HTTPConnection(loop, pair[0], 1, {});
            // With no head, the file's bytes are the first to go out.
            connection->onRequest = [fileFd](HTTPConnection& client, const HTTPRequest&) {
                client.sendFile({}, fileFd, 0, 1 << 20);
            };
            connection->onFinished = [&finished](HTTPConnection&) { finished = true; };
            connection->start();
        });
        QTRY_VERIFY_WITH_TIMEOUT(finished.load(), 20000);
        loop.invoke([&] { delete connection; });
    }

    void socketTable()
    {
        const QByteArray table =
            "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode\n"
            "   0: 0100007F:1289 00000000:0000 0A 00000000:00000000 00:00000000 00000000     0        0 1 1\n"
            "   1: 0100007F:9C40 0100007F:1289 01 00000000:00000000 00:00000000 00000000  1000        0 2 1\n";
        QCOMPARE(LoopbackPeer::ownerInTable(table, 40000, 4745), std::optional<uid_t>(1000));
        QCOMPARE(LoopbackPeer::ownerInTable(table, 40001, 4745), std::nullopt);

        // A live connection: ours.
        ServerRig rig;
        RawClient client(rig.port);
        QVERIFY(client.connectedOK);
        QCOMPARE(rig.get("/api/status").status, 200);
    }
};

QTEST_GUILESS_MAIN(TestLocalServer)
#include "tst_localserver.moc"
