#include "server/LoopbackPeer.h"

#include "store/SafeFileReader.h"

#include <QByteArray>
#include <QList>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vimsel {

namespace {

constexpr qint64 tableCap = 64 * 1024 * 1024;

// The socket-diagnostics socket of a thread, kept open between queries;
// closed after a failed one, so that no late answer is read for another.
struct DiagnosticsSocket {
    int fd = -1;
    quint32 sequence = 0;

    ~DiagnosticsSocket() { reset(); }
    bool open()
    {
        if (fd >= 0)
            return true;
        fd = ::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
        timeval limit{1, 0};
        if (fd >= 0)
            ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof(limit));
        return fd >= 0;
    }
    void reset()
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
};

} // namespace

std::optional<uid_t> LoopbackPeer::ownerByDiagnostics(quint32 source, quint16 sourcePort, quint32 destination,
                                                      quint16 destinationPort)
{
    thread_local DiagnosticsSocket diagnostics;
    if (!diagnostics.open())
        return std::nullopt;
    struct {
        nlmsghdr header;
        inet_diag_req_v2 request;
    } message{};
    const quint32 sequence = ++diagnostics.sequence;
    message.header.nlmsg_len = sizeof(message);
    message.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    message.header.nlmsg_flags = NLM_F_REQUEST;
    message.header.nlmsg_seq = sequence;
    message.request.sdiag_family = AF_INET;
    message.request.sdiag_protocol = IPPROTO_TCP;
    message.request.idiag_states = ~0u;
    message.request.id.idiag_sport = htons(sourcePort);
    message.request.id.idiag_dport = htons(destinationPort);
    message.request.id.idiag_src[0] = source;
    message.request.id.idiag_dst[0] = destination;
    message.request.id.idiag_cookie[0] = INET_DIAG_NOCOOKIE;
    message.request.id.idiag_cookie[1] = INET_DIAG_NOCOOKIE;

    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    if (::sendto(diagnostics.fd, &message, sizeof(message), 0, reinterpret_cast<sockaddr*>(&kernel), sizeof(kernel))
        != ssize_t(sizeof(message))) {
        diagnostics.reset();
        return std::nullopt;
    }
    alignas(nlmsghdr) char reply[8192];
    // Answers to earlier queries are passed over; the first one to this
    // query ends the wait.
    for (;;) {
        ssize_t length = -1;
        do {
            length = ::recv(diagnostics.fd, reply, sizeof(reply), 0);
        } while (length < 0 && errno == EINTR);
        if (length <= 0) {
            diagnostics.reset();
            return std::nullopt;
        }
        for (auto* header = reinterpret_cast<nlmsghdr*>(reply); NLMSG_OK(header, size_t(length));
             header = NLMSG_NEXT(header, length)) {
            if (header->nlmsg_seq != sequence)
                continue;
            if (header->nlmsg_type != SOCK_DIAG_BY_FAMILY || header->nlmsg_len < NLMSG_LENGTH(sizeof(inet_diag_msg)))
                return std::nullopt;
            const auto* found = static_cast<const inet_diag_msg*>(NLMSG_DATA(header));
            if (ntohs(found->id.idiag_sport) == sourcePort && ntohs(found->id.idiag_dport) == destinationPort)
                return found->idiag_uid;
            return std::nullopt;
        }
    }
}

std::optional<uid_t> LoopbackPeer::ownerInTable(const QByteArray& table, quint16 localPort, quint16 remotePort)
{
    // "  sl  local_address rem_address   st ... uid ...": addresses as the
    // 32-bit value in the machine's order, then the port, both in hex.
    const quint32 loopback = htonl(INADDR_LOOPBACK);
    const QByteArray local = QByteArray::number(loopback, 16).rightJustified(8, '0').toUpper() + ':'
        + QByteArray::number(localPort, 16).rightJustified(4, '0').toUpper();
    const QByteArray remote = QByteArray::number(loopback, 16).rightJustified(8, '0').toUpper() + ':'
        + QByteArray::number(remotePort, 16).rightJustified(4, '0').toUpper();
    const QList<QByteArray> lines = table.split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> fields = lines[i].simplified().split(' ');
        if (fields.size() < 8 || fields[1].toUpper() != local || fields[2].toUpper() != remote)
            continue;
        bool ok = false;
        const qulonglong uid = fields[7].toULongLong(&ok);
        if (ok && uid <= 0xFFFFFFFEull)
            return uid_t(uid);
    }
    return std::nullopt;
}

std::optional<uid_t> LoopbackPeer::owner(const sockaddr_in& peer, const sockaddr_in& local)
{
    if (peer.sin_family != AF_INET || local.sin_family != AF_INET)
        return std::nullopt;
    const quint16 peerPort = ntohs(peer.sin_port);
    const quint16 localPort = ntohs(local.sin_port);
    // The other end's socket is bound to the peer's address and connected
    // to ours.
    if (const std::optional<uid_t> uid =
            ownerByDiagnostics(peer.sin_addr.s_addr, peerPort, local.sin_addr.s_addr, localPort))
        return uid;
    if (peer.sin_addr.s_addr != htonl(INADDR_LOOPBACK) || local.sin_addr.s_addr != htonl(INADDR_LOOPBACK))
        return std::nullopt;
    const SafeFileReader::Result table = SafeFileReader::read(QStringLiteral("/proc/net/tcp"), tableCap);
    if (!table.isRead())
        return std::nullopt;
    return ownerInTable(table.bytes, peerPort, localPort);
}

bool LoopbackPeer::isOwnUser(const sockaddr_in& peer, const sockaddr_in& local)
{
    static const uid_t self = ::geteuid();
    const std::optional<uid_t> uid = owner(peer, local);
    return uid && *uid == self;
}

} // namespace vimsel
