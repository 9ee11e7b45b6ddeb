#pragma once

#include <QString>

#include <netinet/in.h>
#include <optional>
#include <sys/types.h>

namespace vimsel {

// Every account of the computer can reach 127.0.0.1: the owner of the
// other end of an accepted loopback connection, read from the kernel's
// socket table (a socket-diagnostics query, else /proc/net/tcp).
class LoopbackPeer {
public:
    // The user that owns the socket at the other end of an accepted
    // connection from `peer` to `local`; none when it cannot be found.
    static std::optional<uid_t> owner(const sockaddr_in& peer, const sockaddr_in& local);
    // Whether that user is the one running this process (unknown: no).
    static bool isOwnUser(const sockaddr_in& peer, const sockaddr_in& local);

    // The owner of the TCP socket bound to local `localPort` and connected
    // to remote `remotePort`, both on 127.0.0.1, from a /proc/net/tcp text.
    static std::optional<uid_t> ownerInTable(const QByteArray& table, quint16 localPort, quint16 remotePort);

private:
    static std::optional<uid_t> ownerByDiagnostics(quint32 source, quint16 sourcePort, quint32 destination,
                                                   quint16 destinationPort);
};

} // namespace vimsel
