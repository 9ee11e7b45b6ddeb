#pragma once

#include <QString>

#include <netinet/in.h>
#include <optional>
#include <span>
#include <sys/types.h>

namespace vimsel {

// Every account of the computer can reach 127.0.0.1: the owner of the
// other end of an accepted loopback connection, read from the kernel's
// socket table (socket-diagnostics queries, many in one exchange, else
// /proc/net/tcp).
class LoopbackPeer {
public:
    // The users that own the sockets at the other ends of connections
    // accepted from `peers` to `local`; none where one cannot be found.
    static void findOwners(std::span<const sockaddr_in> peers, const sockaddr_in& local,
                           std::span<std::optional<uid_t>> owners);
    // Whether each of them is the user running this process (unknown: no).
    static void checkOwnUser(std::span<const sockaddr_in> peers, const sockaddr_in& local, std::span<bool> own);

    // The owner of the TCP socket bound to local `localPort` and connected
    // to remote `remotePort`, both on 127.0.0.1, from a /proc/net/tcp text.
    static std::optional<uid_t> ownerInTable(const QByteArray& table, quint16 localPort, quint16 remotePort);

private:
    // Fills in what the kernel answers, at most a batch at a time.
    static void ownersByDiagnostics(std::span<const sockaddr_in> peers, const sockaddr_in& local,
                                    std::span<std::optional<uid_t>> owners);
};

} // namespace vimsel
