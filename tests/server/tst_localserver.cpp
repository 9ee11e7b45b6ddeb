// The local server on a real socket: listening, reading requests however
// they arrive, one answer per connection, limits and who may connect.

#include "ServerRig.h"

#include "server/LoopbackPeer.h"

#include <QProcess>

#include <unistd.h>

using namespace vimsel;
using namespace vimsel::test;

class TestLocalServer : public QObject {
    Q_OBJECT

private Q_SLOTS:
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

    void oversizedRequestsEndUnanswered()
    {
        ServerRig rig;
        {
            RawClient client(rig.port);
            client.write("GET / HTTP/1.1\r\nX-Pad: ");
            const QByteArray pad(1024 * 1024, 'a');
            for (int i = 0; i < 17 && client.socket().state() == QAbstractSocket::ConnectedState; ++i)
                client.socket().write(pad);
            const Answer answer = client.finish();
            QVERIFY(answer.closed);
            QVERIFY(!answer.answered);
        }
        {
            // A declared body past the limit ends the connection before it comes.
            RawClient client(rig.port);
            client.write("POST /api/ask HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 20000000\r\n\r\n");
            const Answer answer = client.finish(10000);
            QVERIFY(answer.closed);
            QVERIFY(!answer.answered);
        }
    }

    void malformedHeadGets400()
    {
        ServerRig rig;
        const Answer one = send(rig.port, "GET\r\n\r\n");
        QCOMPARE(one.status, 400);
        QCOMPARE(one.json(), QJsonObject({{"error", "bad request"}}));
        QCOMPARE(send(rig.port, "GET /\xfe\xff HTTP/1.1\r\n\r\n").status, 400);
    }

    void silentClientsAreClosed()
    {
        ServerRig rig([](LocalLibraryServer::Config& config) { config.limits.idleSeconds = 0.3; });
        RawClient silent(rig.port);
        const Answer nothing = silent.finish(10000);
        QVERIFY(nothing.closed);
        QVERIFY(!nothing.answered);
        RawClient partial(rig.port);
        partial.write("GET /api/status HTTP/1.1\r\n");
        const Answer half = partial.finish(10000);
        QVERIFY(half.closed);
        QVERIFY(!half.answered);
    }

    void atMostSoManyReceiveAtOnce()
    {
        ServerRig rig([](LocalLibraryServer::Config& config) { config.maxReceiving = 2; });
        RawClient first(rig.port);
        RawClient second(rig.port);
        first.write("GET /api/status HTTP/1.1\r\n");
        second.write("GET /api/status HTTP/1.1\r\n");
        RawClient third(rig.port);
        third.write(request("GET", "/api/status", rig.port));
        QTest::qWait(300);
        QCOMPARE(third.socket().bytesAvailable(), 0);
        first.close();
        const Answer answer = third.finish();
        QCOMPARE(answer.status, 200);
        second.write("\r\n");
        QCOMPARE(second.finish().status, 403);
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
