/*
 * Finds which user owns the far end of each accepted loopback connection and compares it with the
 * user this process runs as. checkOwnUser() asks findOwners(), which first sends netlink queries
 * in batches through ownersByDiagnostics() and then looks up what is still unknown in
 * /proc/net/tcp with ownerInTable(). Results run parallel to the peers: an entry belongs to the
 * peer at the same index. An owner that neither way finds stays empty and counts as not ours.
 */
#include "server/LoopbackPeer.h"

#include "store/SafeFileReader.h"

#include <QByteArray>
#include <QList>

#include <algorithm>
#include <vector>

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

// The limit given to SafeFileReader for /proc/net/tcp, 64 MiB.
constexpr qint64 tableCap = 64 * 1024 * 1024;
// Queries sent in one go: their answers fit the socket's receive buffer.
constexpr size_t queriesAtOnce = 32;

// Room for one answer: a socket's record with the few attributes the
// kernel adds unasked.
struct Reply {
    // Read in place as an nlmsghdr, hence the alignment.
    alignas(nlmsghdr) char bytes[1024];
};

// The socket-diagnostics socket of a thread, kept open between queries;
// closed after a failed one, so that no late answer is read for another.
struct DiagnosticsSocket {
    int fd = -1;
    // Number of the last query sent. It runs on from batch to batch, so an answer left over from
    // an earlier one falls outside the current range.
    quint32 sequence = 0;

    // Runs when the thread ends, as the object is thread_local.
    ~DiagnosticsSocket() { reset(); }
    bool open()
    {
        if (fd >= 0)
            return true;
        fd = ::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
        // One second at most per receive. Without it an answer that never comes would block the
        // calling thread for good.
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

void LoopbackPeer::ownersByDiagnostics(std::span<const sockaddr_in> peers, const sockaddr_in& local,
                                       std::span<std::optional<uid_t>> owners)
{
    thread_local DiagnosticsSocket diagnostics;
    struct Query {
        nlmsghdr header;
        inet_diag_req_v2 request;
    };
    Query queries[queriesAtOnce];
    Reply replies[queriesAtOnce];
    mmsghdr received[queriesAtOnce];
    iovec places[queriesAtOnce];
    // 70 peers go out as batches of 32, 32 and 6. A failure ends the whole call, and the peers not
    // yet answered are left to the table.
    for (size_t from = 0; from < peers.size(); from += queriesAtOnce) {
        const size_t count = std::min(peers.size() - from, queriesAtOnce);
        if (!diagnostics.open())
            return;
        // The other end's socket is bound to the peer's address and
        // connected to ours. Queries of one batch are numbered in a row.
        const quint32 first = diagnostics.sequence + 1;
        // With sequence at 100 and 32 queries, first is 101, the batch uses 101 to 132 and
        // sequence ends at 132.
        diagnostics.sequence += quint32(count);
        for (size_t i = 0; i < count; ++i) {
            const sockaddr_in& peer = peers[from + i];
            Query& query = queries[i];
            query = Query{};
            query.header.nlmsg_len = sizeof(Query);
            query.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
            query.header.nlmsg_flags = NLM_F_REQUEST;
            query.header.nlmsg_seq = first + quint32(i);
            query.request.sdiag_family = AF_INET;
            query.request.sdiag_protocol = IPPROTO_TCP;
            // All state bits set, so the lookup is not narrowed by the state the socket is in.
            query.request.idiag_states = ~0u;
            // Source is the peer and destination is our end, because the socket sought is the
            // other one of the pair. Ports and addresses stay in network order, as sockaddr_in
            // holds them.
            query.request.id.idiag_sport = peer.sin_port;
            query.request.id.idiag_dport = local.sin_port;
            query.request.id.idiag_src[0] = peer.sin_addr.s_addr;
            query.request.id.idiag_dst[0] = local.sin_addr.s_addr;
            query.request.id.idiag_cookie[0] = INET_DIAG_NOCOOKIE;
            query.request.id.idiag_cookie[1] = INET_DIAG_NOCOOKIE;
        }
        // A zero port ID (nl_pid) addresses the kernel.
        sockaddr_nl kernel{};
        kernel.nl_family = AF_NETLINK;
        const ssize_t length = ssize_t(count * sizeof(Query));
        if (::sendto(diagnostics.fd, queries, size_t(length), 0, reinterpret_cast<sockaddr*>(&kernel), sizeof(kernel))
            != length) {
            diagnostics.reset();
            return;
        }
        // Every query gets one answer, its socket or an error. Answers to
        // earlier queries are passed over.
        for (size_t answered = 0; answered < count;) {
            // recvmmsg() writes into these headers, so they are set afresh for each round.
            for (size_t i = 0; i < count; ++i) {
                places[i] = iovec{replies[i].bytes, sizeof(replies[i].bytes)};
                received[i] = mmsghdr{};
                received[i].msg_hdr.msg_iov = &places[i];
                received[i].msg_hdr.msg_iovlen = 1;
            }
            int messages = -1;
            do {
                // MSG_WAITFORONE blocks for the first message only and then takes what is already
                // there, so a round may bring fewer answers than asked for and the outer loop goes
                // again.
                messages = ::recvmmsg(diagnostics.fd, received, unsigned(count - answered), MSG_WAITFORONE, nullptr);
            } while (messages < 0 && errno == EINTR);
            if (messages <= 0) {
                // Covers the timeout too. Owners already filled in stay.
                diagnostics.reset();
                return;
            }
            for (int m = 0; m < messages; ++m) {
                ssize_t left = ssize_t(received[m].msg_len);
                for (auto* header = reinterpret_cast<nlmsghdr*>(replies[m].bytes); NLMSG_OK(header, size_t(left));
                     header = NLMSG_NEXT(header, left)) {
                    // Unsigned, so one comparison drops numbers on both sides of the batch: with
                    // first at 101, an answer to 99 gives 4294967294.
                    const quint32 index = header->nlmsg_seq - first;
                    if (index >= count)
                        continue;
                    // Counted before its type is checked: an error is also the final answer to its
                    // query, and leaving it out would keep the loop waiting until the timeout.
                    ++answered;
                    if (header->nlmsg_type != SOCK_DIAG_BY_FAMILY
                        || header->nlmsg_len < NLMSG_LENGTH(sizeof(inet_diag_msg)))
                        continue;
                    const auto* found = static_cast<const inet_diag_msg*>(NLMSG_DATA(header));
                    const sockaddr_in& peer = peers[from + index];
                    // The lookup can also match a listening socket on the port, whose destination
                    // port is 0; its owner must not be taken for the peer's.
                    if (found->id.idiag_sport == peer.sin_port && found->id.idiag_dport == local.sin_port)
                        owners[from + index] = found->idiag_uid;
                }
            }
        }
    }
}

std::optional<uid_t> LoopbackPeer::ownerInTable(const QByteArray& table, quint16 localPort, quint16 remotePort)
{
    // "  sl  local_address rem_address   st ... uid ...": addresses as the
    // 32-bit value in the machine's order, then the port, both in hex.
    const quint32 loopback = htonl(INADDR_LOOPBACK);
    // On a little-endian machine port 4747 gives "0100007F:128B". The padding matters for small
    // ports: 80 is written "0050".
    const QByteArray local = QByteArray::number(loopback, 16).rightJustified(8, '0').toUpper() + ':'
        + QByteArray::number(localPort, 16).rightJustified(4, '0').toUpper();
    const QByteArray remote = QByteArray::number(loopback, 16).rightJustified(8, '0').toUpper() + ':'
        + QByteArray::number(remotePort, 16).rightJustified(4, '0').toUpper();
    const QList<QByteArray> lines = table.split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        // simplified() folds the padding to single spaces, which puts the local address at 1, the
        // remote one at 2 and the uid at 7.
        const QList<QByteArray> fields = lines[i].simplified().split(' ');
        if (fields.size() < 8 || fields[1].toUpper() != local || fields[2].toUpper() != remote)
            continue;
        bool ok = false;
        const qulonglong uid = fields[7].toULongLong(&ok);
        // 0xFFFFFFFF is uid_t(-1), which stands for no user.
        if (ok && uid <= 0xFFFFFFFEull)
            return uid_t(uid);
    }
    return std::nullopt;
}

void LoopbackPeer::findOwners(std::span<const sockaddr_in> peers, const sockaddr_in& local,
                              std::span<std::optional<uid_t>> owners)
{
    // Cleared first, so that each way out leaves either a found owner or none. `owners` needs room
    // for every peer.
    std::fill(owners.begin(), owners.end(), std::nullopt);
    if (local.sin_family != AF_INET)
        return;
    ownersByDiagnostics(peers, local, owners);
    // What the kernel did not answer, from its table, read once.
    std::optional<QByteArray> table;
    for (size_t i = 0; i < peers.size(); ++i) {
        const sockaddr_in& peer = peers[i];
        if (owners[i] || peer.sin_family != AF_INET || peer.sin_addr.s_addr != htonl(INADDR_LOOPBACK)
            || local.sin_addr.s_addr != htonl(INADDR_LOOPBACK))
            continue;
        if (!table) {
            const SafeFileReader::Result read = SafeFileReader::read(QStringLiteral("/proc/net/tcp"), tableCap);
            // A failed read is kept as an empty table, so it is not repeated for each remaining
            // peer.
            table = read.isRead() ? read.bytes : QByteArray();
        }
        // The peer's port goes first, as the row sought is the peer's own socket, where its port
        // is the local one.
        owners[i] = ownerInTable(*table, ntohs(peer.sin_port), ntohs(local.sin_port));
    }
}

void LoopbackPeer::checkOwnUser(std::span<const sockaddr_in> peers, const sockaddr_in& local, std::span<bool> own)
{
    // The effective user, read at the first call and kept from then on.
    static const uid_t self = ::geteuid();
    std::vector<std::optional<uid_t>> owners(peers.size());
    findOwners(peers, local, owners);
    for (size_t i = 0; i < peers.size(); ++i)
        own[i] = owners[i] && *owners[i] == self;
}

} // namespace vimsel
