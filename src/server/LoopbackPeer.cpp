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

struct Endpoint {
    quint32 address = 0; // network order
    quint16 port = 0;    // host order
};

bool endpoint(int fd, bool peer, Endpoint& out)
{
    sockaddr_in address{};
    socklen_t length = sizeof(address);
    const int result = peer ? ::getpeername(fd, reinterpret_cast<sockaddr*>(&address), &length)
                            : ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    if (result != 0 || address.sin_family != AF_INET)
        return false;
    out.address = address.sin_addr.s_addr;
    out.port = ntohs(address.sin_port);
    return true;
}

} // namespace

std::optional<uid_t> LoopbackPeer::ownerByDiagnostics(quint32 source, quint16 sourcePort, quint32 destination,
                                                      quint16 destinationPort)
{
    const int sock = ::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
    if (sock < 0)
        return std::nullopt;
    struct {
        nlmsghdr header;
        inet_diag_req_v2 request;
    } message{};
    message.header.nlmsg_len = sizeof(message);
    message.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    message.header.nlmsg_flags = NLM_F_REQUEST;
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
    std::optional<uid_t> owner;
    timeval limit{1, 0};
    ::setsockopt(sock, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof(limit));
    if (::sendto(sock, &message, sizeof(message), 0, reinterpret_cast<sockaddr*>(&kernel), sizeof(kernel)) ==
        ssize_t(sizeof(message))) {
        alignas(nlmsghdr) char reply[8192];
        ssize_t length = -1;
        do {
            length = ::recv(sock, reply, sizeof(reply), 0);
        } while (length < 0 && errno == EINTR);
        for (auto* header = reinterpret_cast<nlmsghdr*>(reply); length > 0 && NLMSG_OK(header, size_t(length));
             header = NLMSG_NEXT(header, length)) {
            if (header->nlmsg_type != SOCK_DIAG_BY_FAMILY ||
                header->nlmsg_len < NLMSG_LENGTH(sizeof(inet_diag_msg)))
                break;
            const auto* found = static_cast<const inet_diag_msg*>(NLMSG_DATA(header));
            if (ntohs(found->id.idiag_sport) == sourcePort && ntohs(found->id.idiag_dport) == destinationPort) {
                owner = found->idiag_uid;
                break;
            }
        }
    }
    ::close(sock);
    return owner;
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

std::optional<uid_t> LoopbackPeer::owner(int fd)
{
    Endpoint self;
    Endpoint peer;
    if (!endpoint(fd, false, self) || !endpoint(fd, true, peer))
        return std::nullopt;
    // The other end's socket is bound to the peer's address and connected
    // to ours.
    if (const std::optional<uid_t> uid = ownerByDiagnostics(peer.address, peer.port, self.address, self.port))
        return uid;
    if (peer.address != htonl(INADDR_LOOPBACK) || self.address != htonl(INADDR_LOOPBACK))
        return std::nullopt;
    const SafeFileReader::Result table = SafeFileReader::read(QStringLiteral("/proc/net/tcp"), tableCap);
    if (!table.isRead())
        return std::nullopt;
    return ownerInTable(table.bytes, peer.port, self.port);
}

bool LoopbackPeer::isOwnUser(int fd)
{
    const std::optional<uid_t> uid = owner(fd);
    return uid && *uid == ::geteuid();
}

} // namespace vimsel
