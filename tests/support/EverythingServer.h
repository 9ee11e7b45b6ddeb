#pragma once

#include "HttpsPeer.h"

#include "platform/ChildProcess.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QUrl>

namespace vimsel::test {

// The reference MCP server (server-everything) over streamable HTTP on the
// loopback, behind node's https with the test CA. Both programs end with
// the fixture.
class EverythingServer {
public:
    EverythingServer() = default;
    ~EverythingServer()
    {
        for (QProcess* process : {&m_front, &m_server}) {
            process->kill();
            process->waitForFinished();
        }
    }
    EverythingServer(const EverythingServer&) = delete;
    EverythingServer& operator=(const EverythingServer&) = delete;

    // Whether node and server-everything are installed (scripts/deps/npm.txt).
    static bool installed() { return !node().isEmpty() && !program().isEmpty(); }
    static QString node() { return QStandardPaths::findExecutable(QStringLiteral("node")); }
    static QString program() { return QStandardPaths::findExecutable(QStringLiteral("mcp-server-everything")); }

    // Starts both and waits until the https front listens.
    bool start()
    {
        QTcpServer probe;
        if (!installed() || !probe.listen(QHostAddress::LocalHost))
            return false;
        const quint16 port = probe.serverPort();
        probe.close();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PORT"), QString::number(port));
        m_server.setProcessEnvironment(environment);
        m_server.setStandardErrorFile(QProcess::nullDevice());
        m_server.setStandardOutputFile(QProcess::nullDevice());
        platform::ChildProcess::prepare(m_server);
        m_server.start(program(), {QStringLiteral("streamableHttp")});
        if (!m_server.waitForStarted() || !listening(port))
            return false;

        const QString tls = HttpsPeer::tlsFolder();
        const QString proxy = QStringLiteral(
            "const https = require('https'), http = require('http'), fs = require('fs');\n"
            "const [cert, key, target] = process.argv.slice(1);\n"
            "const s = https.createServer({cert: fs.readFileSync(cert), key: fs.readFileSync(key)}, (req, res) => {\n"
            "  const p = http.request({host: '127.0.0.1', port: target, path: req.url, method: req.method,\n"
            "                          headers: req.headers}, (r) => { res.writeHead(r.statusCode, r.headers); r.pipe(res); });\n"
            "  p.on('error', () => { res.writeHead(502); res.end(); });\n"
            "  req.pipe(p);\n"
            "});\n"
            "s.listen(0, '127.0.0.1', () => console.log(s.address().port));\n");
        m_front.setStandardErrorFile(QProcess::nullDevice());
        platform::ChildProcess::prepare(m_front);
        m_front.start(node(), {QStringLiteral("-e"), proxy, tls + QStringLiteral("/server.pem"),
                               tls + QStringLiteral("/server.key"), QString::number(port)});
        if (!m_front.waitForStarted())
            return false;
        const QDeadlineTimer deadline(20000);
        while (!m_front.canReadLine() && !deadline.hasExpired())
            m_front.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())));
        m_frontPort = m_front.readLine().trimmed().toInt();
        return m_frontPort > 0;
    }

    // The MCP endpoint behind TLS.
    QUrl url() const { return QUrl(QStringLiteral("https://127.0.0.1:%1/mcp").arg(m_frontPort)); }

private:
    static bool listening(quint16 port)
    {
        const QDeadlineTimer deadline(20000);
        while (!deadline.hasExpired()) {
            QTcpSocket socket;
            socket.connectToHost(QHostAddress::LocalHost, port);
            if (socket.waitForConnected(200))
                return true;
            QThread::msleep(50);
        }
        return false;
    }

    QProcess m_server;
    QProcess m_front;
    int m_frontPort = 0;
};

} // namespace vimsel::test
