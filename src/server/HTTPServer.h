#pragma once

#include "server/FileAnswer.h"
#include "server/HTTPConnection.h"
#include "server/HTTPReply.h"
#include "server/LoopbackPeer.h"

#include <QHash>

#include <netinet/in.h>

#include <atomic>
#include <functional>
#include <list>
#include <memory>
#include <span>

namespace vimsel {

class ServerLoop;

// The listener of the local server on 127.0.0.1, and every connection it
// accepted; lives on the server's loop. A connection from another
// user's process is closed unanswered. At most `cap()` connections are
// open at once, receiving or answering: a new one closes the one that
// was idle longest (a connection waiting for its answer to be made goes
// last), so clients that connect and stall cannot shut others out nor
// use up the process's descriptors. When the process has no descriptor
// left, waiting clients are closed at once rather than left hanging.
class HTTPServer final {
public:
    struct Config {
        quint16 port = 4747;
        HTTPConnection::Limits limits;
        int maxConnections = 512;
        // Whether the other ends of connections accepted together belong
        // to this user, one answer in `admitted` each; without it no one is
        // admitted.
        std::function<void(std::span<const sockaddr_in> peers, const sockaddr_in& local, std::span<bool> admitted)>
            admits = LoopbackPeer::checkOwnUser;
        // The most bytes of body the route of a request with this head
        // takes (HTTPConnection::bodyLimit).
        std::function<qint64(const HTTPRequest& head)> bodyLimit;
    };
    // Called on the server's loop for each complete request.
    using Handler = std::function<void(const HTTPRequest& request, const HTTPReply& reply)>;

    HTTPServer(ServerLoop& loop, Config config, Handler handler);
    ~HTTPServer();
    HTTPServer(const HTTPServer&) = delete;
    HTTPServer& operator=(const HTTPServer&) = delete;

    ServerLoop& loop() const { return m_loop; }

    // Listens on 127.0.0.1; false with the reason otherwise.
    bool start(QString& error);
    // The port listened on; 0 before.
    quint16 serverPort() const { return m_port; }
    std::shared_ptr<HTTPReply::Mailbox> mailbox() const { return m_mailbox; }

    // The most connections open at once: `maxConnections`, and no more
    // than keep the server within an eighth of the descriptors the
    // process may open (each connection takes two at most: its socket and
    // the file it sends).
    int cap() const { return m_cap; }
    static int capFor(int maxConnections, quint64 descriptorLimit);
    int openConnections() const { return int(m_connections.size()); }

    // On the server's loop, through HTTPReply.
    void deliver(quint64 id, const HTTPResponse& response, std::function<void()> undelivered);
    void deliverFile(quint64 id, FileAnswer answer);
    void watchClose(quint64 id, std::function<void()> closed);
    // Hands freed memory back to the system soon, once for many calls
    // (after a large body is gone).
    void releaseMemory();

private:
    struct Slot {
        HTTPConnection* connection = nullptr;
        // In m_idle, else in m_routed.
        bool idle = true;
        std::list<quint64>::iterator place;
    };

    void acceptAll();
    void acceptFailed(int failure);
    // Connections accepted together (those of them still open), checked
    // together.
    void admitAll(std::span<int> fds, std::span<sockaddr_in> peers);
    void admit(int fd);
    // Out of descriptors: closes the clients waiting, through the spare.
    void refuseWaiting();
    // Closes connections until one more fits: those idle longest, then
    // those of `unchecked` (accepted, not yet admitted) that are open,
    // then those waiting longest for their answer.
    void makeRoom(std::span<int> unchecked);
    void place(quint64 id, bool idle);
    void finished(HTTPConnection& connection);
    HTTPConnection* answering(quint64 id);

    ServerLoop& m_loop;
    Config m_config;
    Handler m_handler;
    std::shared_ptr<HTTPReply::Mailbox> m_mailbox;
    int m_cap;
    int m_listener = -1;
    quint16 m_port = 0;
    int m_spare;
    QHash<quint64, Slot> m_connections;
    // Accepted, and not yet checked: they count as open.
    int m_unchecked = 0;
    // Least recently active first.
    std::list<quint64> m_idle;
    // Oldest request first.
    std::list<quint64> m_routed;
    // A full server was logged; again once it has emptied to half.
    bool m_fullLogged = false;
    bool m_refusalLogged = false;
    bool m_acceptErrorLogged = false;
    quint64 m_acceptPause = 0;
    quint64 m_release = 0;
    static std::atomic<quint64> s_nextID;
};

} // namespace vimsel
