#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QHash>
#include <QObject>
#include <QPair>
#include <QString>

#include <functional>
#include <optional>

class QTcpServer;
class QTcpSocket;

namespace vimsel::test {

// A scripted HTTP/1.1 peer on 127.0.0.1 (any free port) standing in for the
// account API. Replies are queued per method and path; the last reply of a
// route repeats. Every request is recorded. One request per connection.
class AccountPeer : public QObject {
    Q_OBJECT
public:
    using Header = QPair<QByteArray, QByteArray>;

    struct Request {
        QByteArray method;
        QString path; // without the query
        QString query;
        QList<Header> headers;
        QByteArray body;

        // Case-insensitive; the first header of that name.
        std::optional<QByteArray> header(const QByteArray& name) const;
        // The body as a JSON object; empty when it is not one.
        QJsonObject json() const;
    };

    struct Chunk {
        QByteArray data;
        int delayMs = 0;
    };

    struct Reply {
        int status = 200;
        QList<Header> headers;
        QByteArray body;
        // Wait before the status line is sent.
        int delayMs = 0;
        // Close the connection after this many body bytes while the
        // Content-Length promises the whole body.
        qsizetype cutAfter = -1;
        // When set, the body is sent with chunked transfer encoding instead,
        // piece by piece; `unterminated` drops the connection before the
        // last chunk.
        QList<Chunk> chunks;
        bool unterminated = false;

        static Reply json(int status, const QJsonObject& object);
        static Reply json(int status, const QJsonDocument& document);
        static Reply raw(int status, const QByteArray& body,
                         const QByteArray& contentType = "text/plain");
        Reply& withHeader(const QByteArray& name, const QByteArray& value);
        Reply& withDelay(int ms);
    };

    using Handler = std::function<std::optional<Reply>(const Request&)>;

    explicit AccountPeer(QObject* parent = nullptr);
    ~AccountPeer() override;

    quint16 port() const;
    // "<scheme>://127.0.0.1:<port>"
    QString baseUrl() const;

    // Appends a reply to the route's queue.
    void on(const QByteArray& method, const QString& path, const Reply& reply);
    // Asked before the queues; no value falls through to them.
    void setHandler(Handler handler);

    QList<Request> requests() const { return m_requests; }
    QList<Request> requestsTo(const QByteArray& method, const QString& path) const;
    void clearRequests() { m_requests.clear(); }
    // Drops every open connection at once, mid-reply or not.
    void dropConnections();
    // Waits until `count` requests in all have arrived.
    bool waitForRequests(int count, int timeoutMs = 10000);

Q_SIGNALS:
    void requestReceived();

protected:
    // Serves on `server` (it takes it), naming its addresses with `scheme`.
    AccountPeer(QTcpServer* server, QString scheme, QObject* parent);

private:
    struct Connection;

    void accept();
    void readFrom(QTcpSocket* socket);
    void respond(QTcpSocket* socket, const Request& request);
    Reply replyFor(const Request& request);

    QTcpServer* m_server = nullptr;
    QString m_scheme;
    QList<QPair<QByteArray, QString>> m_routeKeys;
    QList<QList<Reply>> m_routeReplies;
    Handler m_handler;
    QList<Request> m_requests;
    // What each open connection has sent so far.
    QHash<QTcpSocket*, QByteArray> m_buffers;
};

} // namespace vimsel::test
