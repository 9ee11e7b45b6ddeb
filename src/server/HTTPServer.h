#pragma once

#include "server/HTTPConnection.h"
#include "server/HTTPReply.h"

#include <QHash>
#include <QTcpServer>

#include <atomic>
#include <functional>
#include <memory>

namespace vimsel {

// The listener of the local server on 127.0.0.1, and every connection it
// accepted; lives on the server's own thread. A connection from another
// user's process is closed unanswered. At most `maxReceiving` connections
// receive at once; the kernel keeps the rest waiting.
class HTTPServer final : public QTcpServer {
    Q_OBJECT

public:
    struct Config {
        quint16 port = 4747;
        HTTPConnection::Limits limits;
        int maxReceiving = 64;
        // Whether a connection's other end belongs to this user.
        std::function<bool(int fd)> admits;
    };
    // Called on the server's thread for each complete request.
    using Handler = std::function<void(const HTTPRequest& request, const HTTPReply& reply)>;

    HTTPServer(Config config, Handler handler, QObject* parent = nullptr);
    ~HTTPServer() override;

    // Listens on 127.0.0.1; false with the reason otherwise.
    bool start(QString& error);
    std::shared_ptr<HTTPReply::Mailbox> mailbox() const { return m_mailbox; }

    // On the server's thread, through HTTPReply.
    void deliver(quint64 id, const HTTPResponse& response, std::function<void()> undelivered);
    void deliverFile(quint64 id, const QString& path, const QString& contentType, const std::optional<QString>& range);
    void watchClose(quint64 id, std::function<void()> closed);

protected:
    void incomingConnection(qintptr fd) override;

private:
    void receivingEnded();

    Config m_config;
    Handler m_handler;
    std::shared_ptr<HTTPReply::Mailbox> m_mailbox;
    QHash<quint64, HTTPConnection*> m_connections;
    int m_receiving = 0;
    bool m_refusalLogged = false;
    static std::atomic<quint64> s_nextID;
};

} // namespace vimsel
