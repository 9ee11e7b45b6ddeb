/*
 * Runs an HTTP/1.1 server on the loopback address that answers a client under test with scripted
 * replies and records what it was sent. Bytes gather in one buffer per socket until parseRequest
 * finds a whole request, which is then recorded, matched to a reply, answered, and announced
 * through requestReceived. A handler gets the first say, then the queued routes, then a 404. Each
 * connection carries one request, and all the work happens in signals and timers, so an event loop
 * must run.
 */
#include "AccountPeer.h"

#include <QHostAddress>
#include <QJsonParseError>
#include <QPointer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace vimsel::test {

namespace {


// A status outside this list still gets a non-empty phrase, so the status line keeps its three
// parts.
QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 409: return "Conflict";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

// Parses one whole request out of `buffer`; no value while it is incomplete.
std::optional<AccountPeer::Request> parseRequest(const QByteArray& buffer)
{
    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return std::nullopt;
    // Splitting on the bare line feed leaves a carriage return on each line, which the trimming
    // below removes.
    const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    AccountPeer::Request request;
    request.method = first.value(0);
    const QByteArray target = first.value(1);
    const qsizetype q = target.indexOf('?');
    request.path = QString::fromUtf8(q < 0 ? target : target.left(q));
    if (q >= 0)
        request.query = QString::fromUtf8(target.mid(q + 1));
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            request.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    // A view: a large upload is parsed again on every read.
    const QByteArrayView rest = QByteArrayView(buffer).sliced(headEnd + 4);
    const auto encoding = request.header("Transfer-Encoding");
    // Chunked framing wins over any Content-Length, which is not looked at on this path.
    if (encoding && encoding->toLower().contains("chunked")) {
        qsizetype at = 0;
        QByteArray body;
        // For "5\r\nhello\r\n0\r\n\r\n" the first size line ends at 1, so the data starts at 3 and
        // 3 + 5 + 2 = 10 bytes must be there. The next size line, at 10, reads 0 and ends the
        // body.
        for (;;) {
            const qsizetype lineEnd = rest.indexOf("\r\n", at);
            if (lineEnd < 0)
                return std::nullopt;
            bool ok = false;
            // The size is hexadecimal, and anything after a semicolon is a chunk extension to be
            // dropped.
            const qsizetype size = rest.sliced(at, lineEnd - at).toByteArray().split(';').value(0).trimmed().toLongLong(&ok, 16);
            if (!ok)
                return std::nullopt;
            at = lineEnd + 2;
            if (size == 0)
                break;
            if (rest.size() < at + size + 2)
                return std::nullopt;
            body += rest.sliced(at, size);
            at += size + 2;
        }
        request.body = body;
        return request;
    }
    // Without the header the length is 0 and the request is complete at the blank line. With a
    // length of 5 and 3 bytes received, the caller has to wait for more.
    const qsizetype length = request.header("Content-Length").value_or("0").toLongLong();
    if (rest.size() < length)
        return std::nullopt;
    request.body = rest.first(length).toByteArray();
    return request;
}

// The size goes out in hexadecimal: 26 bytes are announced as "1a".
QByteArray chunkFrame(const QByteArray& data)
{
    return QByteArray::number(data.size(), 16) + "\r\n" + data + "\r\n";
}

} // namespace

// Names compare without regard to case and the first match wins. No value means the header is
// absent, as opposed to present but empty.
std::optional<QByteArray> AccountPeer::Request::header(const QByteArray& name) const
{
    for (const Header& h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    }
    return std::nullopt;
}

// A body that is not a JSON object gives an empty object.
QJsonObject AccountPeer::Request::json() const
{
    return QJsonDocument::fromJson(body).object();
}

AccountPeer::Reply AccountPeer::Reply::json(int status, const QJsonObject& object)
{
    return json(status, QJsonDocument(object));
}

AccountPeer::Reply AccountPeer::Reply::json(int status, const QJsonDocument& document)
{
    return raw(status, document.toJson(QJsonDocument::Compact), "application/json");
}

AccountPeer::Reply AccountPeer::Reply::raw(int status, const QByteArray& body,
                                           const QByteArray& contentType)
{
    Reply reply;
    reply.status = status;
    reply.body = body;
    reply.headers.append({"Content-Type", contentType});
    return reply;
}

// Adds without replacing, so a name already set is sent twice. Returns the reply itself so that
// calls can be chained.
AccountPeer::Reply& AccountPeer::Reply::withHeader(const QByteArray& name, const QByteArray& value)
{
    headers.append({name, value});
    return *this;
}

AccountPeer::Reply& AccountPeer::Reply::withDelay(int ms)
{
    delayMs = ms;
    return *this;
}

AccountPeer::AccountPeer(QObject* parent)
    : AccountPeer(new QTcpServer, QStringLiteral("http"), parent)
{
}

AccountPeer::AccountPeer(QTcpServer* server, QString scheme, QObject* parent)
    : QObject(parent)
    , m_server(server)
    , m_scheme(std::move(scheme))
{
    // The peer owns the server, and through it any socket that accept has not taken yet.
    m_server->setParent(this);
    // An encrypting server hands out its sockets only after the handshake.
    connect(m_server, &QTcpServer::pendingConnectionAvailable, this, &AccountPeer::accept);
    // Port 0 lets the system pick a free port, so port() and baseUrl() mean something only from
    // here on.
    m_server->listen(QHostAddress::LocalHost, 0);
}

AccountPeer::~AccountPeer() = default;

quint16 AccountPeer::port() const
{
    return m_server->serverPort();
}

QString AccountPeer::baseUrl() const
{
    return QStringLiteral("%1://127.0.0.1:%2").arg(m_scheme).arg(port());
}

// Keys and reply queues are parallel lists sharing an index, so both must grow together. Repeated
// calls for one route queue up further replies.
void AccountPeer::on(const QByteArray& method, const QString& path, const Reply& reply)
{
    const QPair<QByteArray, QString> key{method, path};
    const qsizetype index = m_routeKeys.indexOf(key);
    if (index < 0) {
        m_routeKeys.append(key);
        m_routeReplies.append({reply});
    } else {
        m_routeReplies[index].append(reply);
    }
}

void AccountPeer::setHandler(Handler handler)
{
    m_handler = std::move(handler);
}

// Returns copies in order of arrival. The path is compared without its query, so "/a?x=1" is found
// under "/a".
QList<AccountPeer::Request> AccountPeer::requestsTo(const QByteArray& method, const QString& path) const
{
    QList<Request> out;
    for (const Request& r : m_requests) {
        if (r.method == method && r.path == path)
            out.append(r);
    }
    return out;
}

bool AccountPeer::waitForRequests(int count, int timeoutMs)
{
    QSignalSpy spy(this, &AccountPeer::requestReceived);
    // Requests that came before the call count too. The timeout restarts with each request, so the
    // whole wait can last longer than timeoutMs.
    while (m_requests.size() < count) {
        if (!spy.wait(timeoutMs))
            return m_requests.size() >= count;
    }
    return true;
}

void AccountPeer::dropConnections()
{
    // The search is recursive and also finds sockets still held by the server. Aborting only
    // schedules their deletion, so the pointers in this list stay valid throughout the loop.
    const QList<QTcpSocket*> sockets = findChildren<QTcpSocket*>();
    for (QTcpSocket* socket : sockets)
        socket->abort();
}

void AccountPeer::accept()
{
    // One signal may stand for several waiting connections, so the queue is drained.
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void AccountPeer::readFrom(QTcpSocket* socket)
{
    // Must come before the lookup below, which inserts the entry; this way the cleanup is
    // connected once per socket. Without it, a new socket at the same address would inherit old
    // bytes.
    if (!m_buffers.contains(socket))
        connect(socket, &QObject::destroyed, this, [this, socket] { m_buffers.remove(socket); });
    QByteArray& buffer = m_buffers[socket];
    buffer += socket->readAll();
    if (buffer.isNull())
        return;
    // Later bytes on an answered connection are not parsed, or the same buffered request would be
    // answered again.
    if (socket->property("accountPeerAnswered").toBool())
        return;
    const std::optional<Request> request = parseRequest(buffer);
    if (!request)
        return;
    socket->setProperty("accountPeerAnswered", true);
    m_requests.append(*request);
    respond(socket, *request);
    Q_EMIT requestReceived();
}

AccountPeer::Reply AccountPeer::replyFor(const Request& request)
{
    if (m_handler) {
        // A handler that returns no value passes the request on to the routes.
        if (std::optional<Reply> reply = m_handler(request))
            return *reply;
    }
    const qsizetype index = m_routeKeys.indexOf(QPair<QByteArray, QString>{request.method, request.path});
    if (index < 0)
        return Reply::json(404, QJsonObject{{"error", "not_found"}});
    QList<Reply>& queue = m_routeReplies[index];
    // The last reply is never removed: with A and B queued, successive requests get A, B, B and so
    // on.
    return queue.size() > 1 ? queue.takeFirst() : queue.first();
}

void AccountPeer::respond(QTcpSocket* socket, const Request& request)
{
    const Reply reply = replyFor(request);
    // The client may hang up before a delayed reply or chunk is due, so the socket is checked
    // again at each use.
    QPointer<QTcpSocket> guarded(socket);
    auto send = [guarded, reply] {
        if (!guarded)
            return;
        QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + ' '
            + reasonPhrase(reply.status) + "\r\n";
        for (const Header& h : reply.headers)
            head += h.first + ": " + h.second + "\r\n";
        head += "Connection: close\r\n";
        if (reply.chunks.isEmpty()) {
            head += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n\r\n";
            guarded->write(head);
            // The header above announces the full size even when the body is cut: with 10 bytes
            // and cutAfter 4, the client is promised 10, gets 4 and sees the connection close.
            guarded->write(reply.cutAfter >= 0 ? reply.body.left(reply.cutAfter) : reply.body);
            guarded->disconnectFromHost();
            return;
        }
        head += "Transfer-Encoding: chunked\r\n\r\n";
        guarded->write(head);
        int at = 0;
        for (const Chunk& chunk : reply.chunks) {
            // Delays add up, each counted from the chunk before: 100 and 50 fire at 100 and 150
            // ms, and the closing step is also set for 150.
            at += chunk.delayMs;
            QTimer::singleShot(at, guarded, [guarded, data = chunk.data] {
                // An empty chunk serves as a pure pause. Framed, it would read as the end of the
                // body.
                if (guarded && !data.isEmpty())
                    guarded->write(chunkFrame(data));
            });
        }
        QTimer::singleShot(at, guarded, [guarded, unterminated = reply.unterminated] {
            if (!guarded)
                return;
            // Leaving out the final zero chunk lets the client see the stream break off before its
            // end.
            if (!unterminated)
                guarded->write("0\r\n\r\n");
            guarded->disconnectFromHost();
        });
    };
    if (reply.delayMs > 0)
        QTimer::singleShot(reply.delayMs, socket, send);
    else
        send();
}

} // namespace vimsel::test
