#include "connectors/MCPAuthLoopbackListener.h"

#include <QEventLoop>
#include <QStringDecoder>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrlQuery>

#include <memory>

namespace vimsel {

namespace {

MCPAuthLoopbackListener::Answer notFound()
{
    return {"404 Not Found", QStringLiteral("OAuth callback not found."),
            MCPAuth::Failure::server(QStringLiteral("The browser sent an unexpected OAuth callback."))};
}

void openLater(Latch& latch)
{
    QMetaObject::invokeMethod(&latch, &Latch::open, Qt::QueuedConnection);
}

} // namespace

MCPAuthLoopbackListener::MCPAuthLoopbackListener(QString expectedState, std::optional<quint16> preferredPort)
    : m_expectedState(std::move(expectedState))
    , m_preferredPort(preferredPort)
{
}

MCPAuthLoopbackListener::~MCPAuthLoopbackListener()
{
    finish(std::make_exception_ptr(MCPAuth::Failure::cancelled()));
}

MCPAuthLoopbackListener::Answer MCPAuthLoopbackListener::invalid()
{
    return {"400 Bad Request", QStringLiteral("Invalid OAuth callback."),
            MCPAuth::Failure::server(QStringLiteral("The browser sent an invalid OAuth callback."))};
}

MCPAuthLoopbackListener::Answer MCPAuthLoopbackListener::answer(const QByteArray& request,
                                                                const QString& expectedState)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder(request);
    if (decoder.hasError() || text.isEmpty())
        return invalid();
    const QString firstLine = text.left(text.indexOf(QStringLiteral("\r\n")));
    const QStringList pieces = firstLine.split(u' ', Qt::SkipEmptyParts);
    if (pieces.size() < 2 || pieces.at(0) != u"GET")
        return notFound();
    const QUrl url(QStringLiteral("http://127.0.0.1") + pieces.at(1), QUrl::StrictMode);
    if (!url.isValid() || url.path(QUrl::FullyDecoded) != u"/callback")
        return notFound();

    QHash<QString, QString> items;
    for (const auto& [name, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded)) {
        if (!items.contains(name))
            items.insert(name, value);
    }
    if (!items.contains(QStringLiteral("state")) || items.value(QStringLiteral("state")) != expectedState)
        return {"400 Bad Request", QStringLiteral("OAuth state mismatch."),
                MCPAuth::Failure::server(QStringLiteral("OAuth state mismatch."))};
    if (items.contains(QStringLiteral("error"))) {
        const QString error = items.value(QStringLiteral("error"));
        const QString description = items.value(QStringLiteral("error_description"));
        MCPAuth::Failure failure = MCPAuth::Failure::cancelled();
        if (error != u"access_denied" && error != u"cancelled" && error != u"user_cancelled")
            failure = MCPAuth::Failure::server(
                description.isEmpty() ? QStringLiteral("OAuth sign-in failed: %1.").arg(error) : description);
        return {"400 Bad Request", QStringLiteral("Sign-in was not completed."), failure};
    }
    const QString code = items.value(QStringLiteral("code"));
    if (!code.isEmpty())
        return {"200 OK", QStringLiteral("Connected to Vimsel. You can close this tab."), code};
    return {"400 Bad Request", QStringLiteral("The authorization code was missing."),
            MCPAuth::Failure::server(QStringLiteral("The OAuth callback did not include an authorization code."))};
}

QByteArray MCPAuthLoopbackListener::response(const QByteArray& status, const QString& page)
{
    const QByteArray body = "<!doctype html><html><body><p>" + page.toUtf8() + "</p></body></html>";
    return "HTTP/1.1 " + status + "\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: "
           + QByteArray::number(body.size()) + "\r\nCache-Control: no-store\r\nConnection: close\r\n\r\n" + body;
}

QCoro::Task<QUrl> MCPAuthLoopbackListener::start()
{
    m_queue.async([this] { serve(); });
    co_await m_started.wait();
    std::variant<QUrl, std::exception_ptr> outcome;
    {
        std::lock_guard lock(m_lock);
        outcome = *m_startOutcome;
    }
    if (const auto* error = std::get_if<std::exception_ptr>(&outcome))
        std::rethrow_exception(*error);
    co_return std::get<QUrl>(outcome);
}

QCoro::Task<QString> MCPAuthLoopbackListener::waitForCallback()
{
    co_await m_settled.wait();
    Outcome outcome;
    {
        std::lock_guard lock(m_lock);
        outcome = *m_callbackResult;
    }
    if (const auto* error = std::get_if<std::exception_ptr>(&outcome))
        std::rethrow_exception(*error);
    co_return std::get<QString>(outcome);
}

void MCPAuthLoopbackListener::finish(std::exception_ptr error)
{
    resumeStart(error);
    settle(error);
    std::lock_guard lock(m_lock);
    m_stopped = true;
    if (m_loop)
        QMetaObject::invokeMethod(m_loop, &QEventLoop::quit, Qt::QueuedConnection);
}

void MCPAuthLoopbackListener::resumeStart(std::variant<QUrl, std::exception_ptr> outcome)
{
    std::lock_guard lock(m_lock);
    if (m_startOutcome)
        return;
    m_startOutcome = std::move(outcome);
    openLater(m_started);
}

void MCPAuthLoopbackListener::settle(Outcome outcome)
{
    std::lock_guard lock(m_lock);
    if (m_callbackResult)
        return;
    m_callbackResult = std::move(outcome);
    openLater(m_settled);
}

// On the queue's thread, for the listener's whole life: the server and its
// connections go with this frame.
void MCPAuthLoopbackListener::serve()
{
    QEventLoop loop;
    QTcpServer server;
    {
        std::lock_guard lock(m_lock);
        if (m_stopped)
            return;
        m_loop = &loop;
        m_server = &server;
    }
    const auto leave = [this] {
        std::lock_guard lock(m_lock);
        m_loop = nullptr;
        m_server = nullptr;
    };
    if (!server.listen(QHostAddress::LocalHost, m_preferredPort.value_or(0))) {
        const auto error = std::make_exception_ptr(MCPAuth::Failure::server(server.errorString()));
        resumeStart(error);
        settle(error);
        leave();
        return;
    }
    const QUrl redirect(QStringLiteral("http://127.0.0.1:%1/callback").arg(server.serverPort()), QUrl::StrictMode);
    if (server.serverPort() == 0 || !redirect.isValid()) {
        const auto error = std::make_exception_ptr(
            MCPAuth::Failure::server(QStringLiteral("The callback listener did not receive a port.")));
        resumeStart(error);
        settle(error);
        leave();
        return;
    }
    QObject::connect(&server, &QTcpServer::newConnection, &server, [this, &server] {
        while (QTcpSocket* socket = server.nextPendingConnection())
            accept(socket);
    });
    QObject::connect(&server, &QTcpServer::acceptError, &server, [this, &server] {
        settle(std::make_exception_ptr(MCPAuth::Failure::server(server.errorString())));
        server.close();
    });
    resumeStart(redirect);
    loop.exec();
    leave();
    // Open connections close with the listener, unanswered.
    for (QTcpSocket* socket : server.findChildren<QTcpSocket*>()) {
        QObject::disconnect(socket, nullptr, nullptr, nullptr);
        socket->abort();
    }
}

void MCPAuthLoopbackListener::accept(QTcpSocket* socket)
{
    bool settled = false;
    {
        std::lock_guard lock(m_lock);
        settled = m_callbackResult.has_value();
    }
    if (settled) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    auto buffer = std::make_shared<QByteArray>();
    auto handled = std::make_shared<bool>(false);
    const auto read = [this, socket, buffer, handled](bool ended) {
        if (*handled)
            return;
        while (socket->bytesAvailable() > 0 && buffer->size() < maxRequestBytes)
            buffer->append(socket->read(maxRequestBytes - buffer->size()));
        if (buffer->contains("\r\n\r\n")) {
            *handled = true;
            handle(socket, answer(*buffer, m_expectedState));
        } else if (ended || buffer->size() >= maxRequestBytes) {
            *handled = true;
            handle(socket, invalid());
        }
    };
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [read] { read(false); });
    QObject::connect(socket, &QTcpSocket::disconnected, socket, [read, socket] {
        read(true);
        socket->deleteLater();
    });
}

void MCPAuthLoopbackListener::handle(QTcpSocket* socket, const Answer& answer)
{
    socket->write(response(answer.status, answer.page));
    socket->flush();
    socket->disconnectFromHost();
    {
        std::lock_guard lock(m_lock);
        if (m_server)
            m_server->close();
    }
    if (const auto* code = std::get_if<QString>(&answer.outcome))
        settle(*code);
    else
        settle(std::make_exception_ptr(std::get<MCPAuth::Failure>(answer.outcome)));
}

} // namespace vimsel
