#include "server/HTTPServer.h"

#include "server/FileAnswer.h"
#include "store/DiagnosticLog.h"

#include <QMetaObject>

#include <fcntl.h>
#include <unistd.h>

namespace vimsel {

std::atomic<quint64> HTTPServer::s_nextID{1};

template <typename Work>
void HTTPReply::post(Work work) const
{
    if (!m_mailbox)
        return;
    const std::lock_guard lock(m_mailbox->mutex);
    if (HTTPServer* server = m_mailbox->server)
        QMetaObject::invokeMethod(server, [server, work = std::move(work)]() mutable { work(*server); },
                                  Qt::QueuedConnection);
}

void HTTPReply::send(HTTPResponse response, std::function<void()> undelivered) const
{
    post([id = m_id, response = std::move(response), undelivered = std::move(undelivered)](HTTPServer& server) mutable {
        server.deliver(id, response, std::move(undelivered));
    });
}

void HTTPReply::sendFile(QString path, QString contentType, std::optional<QString> range) const
{
    post([id = m_id, path = std::move(path), contentType = std::move(contentType),
          range = std::move(range)](HTTPServer& server) { server.deliverFile(id, path, contentType, range); });
}

void HTTPReply::watchClose(std::function<void()> closed) const
{
    post([id = m_id, closed = std::move(closed)](HTTPServer& server) mutable {
        server.watchClose(id, std::move(closed));
    });
}

HTTPServer::HTTPServer(Config config, Handler handler, QObject* parent)
    : QTcpServer(parent)
    , m_config(std::move(config))
    , m_handler(std::move(handler))
    , m_mailbox(std::make_shared<HTTPReply::Mailbox>())
{
    m_mailbox->server = this;
    connect(this, &QTcpServer::acceptError, this, [this](QAbstractSocket::SocketError) {
        diagnosticLog(QStringLiteral("library server failed: ") + errorString());
    });
}

HTTPServer::~HTTPServer()
{
    {
        const std::lock_guard lock(m_mailbox->mutex);
        m_mailbox->server = nullptr;
    }
    for (HTTPConnection* connection : std::as_const(m_connections)) {
        connection->onFinished = {};
        connection->onReceivingEnded = {};
    }
    qDeleteAll(m_connections);
}

bool HTTPServer::start(QString& error)
{
    if (!listen(QHostAddress::LocalHost, m_config.port)) {
        error = errorString();
        return false;
    }
    return true;
}

void HTTPServer::incomingConnection(qintptr descriptor)
{
    const int fd = int(descriptor);
    if (m_config.admits && !m_config.admits(fd)) {
        ::close(fd);
        if (!m_refusalLogged)
            diagnosticLog(QStringLiteral("library server refused a connection from another user"));
        m_refusalLogged = true;
        return;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    const quint64 id = s_nextID++;
    auto* connection = new HTTPConnection(fd, id, m_config.limits, this);
    m_connections.insert(id, connection);
    if (++m_receiving >= m_config.maxReceiving)
        pauseAccepting();
    connection->onReceivingEnded = [this](HTTPConnection&) { receivingEnded(); };
    connection->onRequest = [this](HTTPConnection& c, const HTTPRequest& request) {
        m_handler(request, HTTPReply(m_mailbox, c.id()));
    };
    connection->onFinished = [this](HTTPConnection& c) {
        m_connections.remove(c.id());
        c.deleteLater();
    };
}

void HTTPServer::receivingEnded()
{
    if (m_receiving-- == m_config.maxReceiving)
        resumeAccepting();
}

void HTTPServer::deliver(quint64 id, const HTTPResponse& response, std::function<void()> undelivered)
{
    HTTPConnection* connection = m_connections.value(id);
    if (!connection) {
        if (undelivered)
            undelivered();
        return;
    }
    connection->send(response.encoded(), std::move(undelivered));
}

void HTTPServer::deliverFile(quint64 id, const QString& path, const QString& contentType,
                             const std::optional<QString>& range)
{
    HTTPConnection* connection = m_connections.value(id);
    if (!connection)
        return;
    FileAnswer answer = FileAnswer::prepare(path, contentType, range);
    const int file = answer.takeFile();
    if (file < 0)
        connection->send(answer.head.encoded());
    else
        connection->sendFile(answer.head.encodedHead(answer.bytes.length), file, answer.bytes.start,
                             answer.bytes.length);
}

void HTTPServer::watchClose(quint64 id, std::function<void()> closed)
{
    if (HTTPConnection* connection = m_connections.value(id))
        connection->watchClose(std::move(closed));
    else if (closed)
        closed();
}

} // namespace vimsel
