#include "server/HTTPServer.h"

#include "platform/HeapTrim.h"
#include "store/DiagnosticLog.h"

#include "server/ServerLoop.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vimsel {

namespace {

// The kernel's queue of connections not yet accepted.
constexpr int listenBacklog = 511;
// After a failure to accept, accepting waits this long.
constexpr double acceptPauseSeconds = 0.5;
// Connections accepted at most in one go, and checked together.
constexpr int acceptBatch = 128;
constexpr int acceptGroup = 32;
// How long after a large body is gone its memory is handed back, so that
// the bodies of many connections closing together go back at once.
constexpr double releaseDelaySeconds = 0.2;

// A descriptor kept free for the moment the process has none left.
int openSpare()
{
    return ::open("/dev/null", O_RDONLY | O_CLOEXEC);
}

quint64 descriptorLimit()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return std::numeric_limits<quint64>::max();
    return quint64(limit.rlim_cur);
}

} // namespace

std::atomic<quint64> HTTPServer::s_nextID{1};

template <typename Work>
void HTTPReply::post(Work work) const
{
    if (!m_mailbox)
        return;
    const std::lock_guard lock(m_mailbox->mutex);
    HTTPServer* server = m_mailbox->server;
    if (!server)
        return;
    if (server->loop().isLoopThread()) {
        // Made on the server's own loop: answered when the event at hand
        // is done. The server is deleted on the loop, so it is still there.
        server->loop().later([server, work = std::move(work)]() mutable { work(*server); });
        return;
    }
    // Whether the server is still there is asked again on the loop.
    server->loop().post([mailbox = m_mailbox, work = std::move(work)]() mutable {
        HTTPServer* current = nullptr;
        {
            const std::lock_guard inner(mailbox->mutex);
            current = mailbox->server;
        }
        if (current)
            work(*current);
    });
}

void HTTPReply::send(HTTPResponse response, std::function<void()> undelivered) const
{
    post([id = m_id, response = std::move(response), undelivered = std::move(undelivered)](HTTPServer& server) mutable {
        server.deliver(id, response, std::move(undelivered));
    });
}

void HTTPReply::watchClose(std::function<void()> closed) const
{
    post([id = m_id, closed = std::move(closed)](HTTPServer& server) mutable {
        server.watchClose(id, std::move(closed));
    });
}

int HTTPServer::capFor(int maxConnections, quint64 descriptorLimit)
{
    const quint64 share = std::max<quint64>(descriptorLimit / 16, 4);
    return int(std::min<quint64>(quint64(std::max(maxConnections, 1)), share));
}

HTTPServer::HTTPServer(ServerLoop& loop, Config config, Handler handler)
    : m_loop(loop)
    , m_config(std::move(config))
    , m_handler(std::move(handler))
    , m_mailbox(std::make_shared<HTTPReply::Mailbox>())
    , m_cap(capFor(m_config.maxConnections, descriptorLimit()))
    , m_spare(openSpare())
{
    // A body of a megabyte or more goes back to the system when it is let go.
    platform::keepLargeBlocksMapped();
    m_mailbox->server = this;
}

HTTPServer::~HTTPServer()
{
    {
        const std::lock_guard lock(m_mailbox->mutex);
        m_mailbox->server = nullptr;
    }
    for (const Slot& slot : std::as_const(m_connections)) {
        slot.connection->onFinished = {};
        delete slot.connection;
    }
    for (const quint64 timer : {m_acceptPause, m_release})
        m_loop.cancel(timer);
    if (m_listener >= 0) {
        m_loop.unwatch(m_listener);
        ::close(m_listener);
    }
    if (m_spare >= 0)
        ::close(m_spare);
}

bool HTTPServer::start(QString& error)
{
    if (m_listener >= 0)
        return true;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    const int reuse = 1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(m_config.port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (fd < 0 || ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof(reuse)) != 0
        || ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0
        || ::listen(fd, listenBacklog) != 0
        || ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        error = QString::fromLocal8Bit(std::strerror(errno));
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    m_listener = fd;
    m_port = ntohs(address.sin_port);
    m_loop.watch(fd, EPOLLIN, [this](std::uint32_t) { acceptAll(); });
    return true;
}

void HTTPServer::acceptAll()
{
    // A bounded batch, so that a flood of clients does not hold up the
    // connections already open; its connections are checked in groups.
    const int group = std::min(acceptGroup, m_cap);
    for (int taken = 0; taken < acceptBatch;) {
        int fds[acceptGroup];
        sockaddr_in peers[acceptGroup];
        int count = 0;
        int failure = 0;
        bool drained = false;
        while (count < group) {
            socklen_t length = sizeof(peers[count]);
            const int fd = ::accept4(m_listener, reinterpret_cast<sockaddr*>(&peers[count]), &length,
                                     SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd >= 0) {
                makeRoom(std::span(fds, size_t(count)));
                ++m_unchecked;
                fds[count++] = fd;
                continue;
            }
            if (errno == EINTR || errno == ECONNABORTED || errno == EPROTO)
                continue;
            drained = errno == EAGAIN || errno == EWOULDBLOCK;
            failure = drained ? 0 : errno;
            break;
        }
        if (count > 0) {
            m_acceptErrorLogged = false;
            admitAll(std::span(fds, size_t(count)), std::span(peers, size_t(count)));
        }
        taken += count;
        if (failure) {
            acceptFailed(failure);
            return;
        }
        if (drained)
            return;
    }
}

void HTTPServer::acceptFailed(int failure)
{
    if (!m_acceptErrorLogged)
        diagnosticLog(QStringLiteral("library server failed: ") + QString::fromLocal8Bit(std::strerror(failure)));
    m_acceptErrorLogged = true;
    if ((failure == EMFILE || failure == ENFILE) && m_spare >= 0) {
        refuseWaiting();
        return;
    }
    // Tried again in a moment rather than at once.
    m_loop.change(m_listener, 0);
    m_acceptPause = m_loop.after(acceptPauseSeconds, [this] {
        m_acceptPause = 0;
        m_loop.change(m_listener, EPOLLIN);
    });
}

void HTTPServer::refuseWaiting()
{
    ::close(m_spare);
    for (int fd; (fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC)) >= 0;)
        ::close(fd);
    m_spare = openSpare();
}

void HTTPServer::admitAll(std::span<int> fds, std::span<sockaddr_in> peers)
{
    // Those closed to make room are gone.
    size_t open = 0;
    for (size_t i = 0; i < fds.size(); ++i) {
        if (fds[i] < 0)
            continue;
        fds[open] = fds[i];
        peers[open++] = peers[i];
    }
    fds = fds.first(open);
    peers = peers.first(open);
    // Refused unless the check admits them.
    bool admitted[acceptGroup];
    std::fill(std::begin(admitted), std::end(admitted), false);
    if (hookFilled(bool(m_config.admits), "server: http server", "admits")) {
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_port = htons(m_port);
        local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        m_config.admits(peers, local, std::span(admitted, fds.size()));
    }
    for (size_t i = 0; i < fds.size(); ++i) {
        --m_unchecked;
        if (admitted[i]) {
            admit(fds[i]);
            continue;
        }
        ::close(fds[i]);
        if (!m_refusalLogged)
            diagnosticLog(QStringLiteral("library server refused a connection from another user"));
        m_refusalLogged = true;
    }
}

void HTTPServer::admit(int fd)
{
    const quint64 id = s_nextID++;
    auto* connection = new HTTPConnection(m_loop, fd, id, m_config.limits);
    m_idle.push_back(id);
    m_connections.insert(id, Slot{connection, true, std::prev(m_idle.end())});
    connection->onActivity = [this](HTTPConnection& c) {
        const auto slot = m_connections.constFind(c.id());
        if (slot != m_connections.constEnd() && slot->idle)
            m_idle.splice(m_idle.end(), m_idle, slot->place);
    };
    connection->onRequest = [this](HTTPConnection& c, const HTTPRequest& request) {
        // Placed first: the handler may answer at once.
        place(c.id(), false);
        m_handler(request, HTTPReply(m_mailbox, c.id()));
    };
    connection->onFinished = [this](HTTPConnection& c) { finished(c); };
    if (hookFilled(bool(m_config.bodyLimit), "server: http server", "body limit"))
        connection->bodyLimit = [this](const HTTPRequest& head) { return m_config.bodyLimit(head); };
    connection->start();
}

void HTTPServer::makeRoom(std::span<int> unchecked)
{
    while (m_connections.size() + m_unchecked >= m_cap) {
        if (!m_fullLogged)
            diagnosticLog(QStringLiteral("library server: %1 connections open, closing the ones idle longest").arg(m_cap));
        m_fullLogged = true;
        if (!m_idle.empty()) {
            m_connections.value(m_idle.front()).connection->drop();
            continue;
        }
        // Then those accepted before, which have not said a word yet.
        const auto waiting = std::find_if(unchecked.begin(), unchecked.end(), [](int fd) { return fd >= 0; });
        if (waiting != unchecked.end()) {
            ::close(std::exchange(*waiting, -1));
            --m_unchecked;
            continue;
        }
        if (m_routed.empty())
            return;
        m_connections.value(m_routed.front()).connection->drop();
    }
}

void HTTPServer::place(quint64 id, bool idle)
{
    const auto slot = m_connections.find(id);
    if (slot == m_connections.end() || slot->idle == idle)
        return;
    std::list<quint64>& from = slot->idle ? m_idle : m_routed;
    std::list<quint64>& to = idle ? m_idle : m_routed;
    to.splice(to.end(), from, slot->place);
    slot->idle = idle;
}

void HTTPServer::finished(HTTPConnection& connection)
{
    const auto slot = m_connections.constFind(connection.id());
    if (slot != m_connections.constEnd()) {
        (slot->idle ? m_idle : m_routed).erase(slot->place);
        m_connections.erase(slot);
    }
    if (m_connections.size() + m_unchecked <= m_cap / 2)
        m_fullLogged = false;
    // What a large body leaves in the connection goes with it: the memory
    // is given back after that.
    m_loop.later([this, gone = &connection, large = connection.readLargeBody()] {
        delete gone;
        if (large)
            releaseMemory();
    });
}

void HTTPServer::releaseMemory()
{
    if (m_release)
        return;
    m_release = m_loop.after(releaseDelaySeconds, [this] {
        m_release = 0;
        platform::trimHeap();
    });
}

HTTPConnection* HTTPServer::answering(quint64 id)
{
    const auto slot = m_connections.constFind(id);
    if (slot == m_connections.constEnd())
        return nullptr;
    place(id, true);
    return slot->connection;
}

void HTTPServer::deliver(quint64 id, const HTTPResponse& response, std::function<void()> undelivered)
{
    HTTPConnection* connection = answering(id);
    if (!connection) {
        if (undelivered)
            undelivered();
        return;
    }
    connection->send(response.encoded(), std::move(undelivered));
}

void HTTPServer::deliverFile(quint64 id, FileAnswer answer)
{
    HTTPConnection* connection = answering(id);
    if (!connection)
        return;
    const int file = answer.takeFile();
    if (file < 0)
        connection->send(answer.head.encoded());
    else
        connection->sendFile(answer.head.encodedHead(answer.bytes.length), file, answer.bytes.start,
                             answer.bytes.length);
}

void HTTPServer::watchClose(quint64 id, std::function<void()> closed)
{
    const auto slot = m_connections.constFind(id);
    if (slot != m_connections.constEnd())
        slot->connection->watchClose(std::move(closed));
    else if (closed)
        closed();
}

} // namespace vimsel
