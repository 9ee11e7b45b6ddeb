#pragma once

#include <QProcess>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>

namespace vimsel::test {

// The hostile HTTPS peer of hostile-peer.mjs behind the test CA, in a node
// process of its own: answers that never end, 2 GiB bodies, drips. The last
// path segment of a request picks its answer (see the script).
class HostilePeer {
public:
    HostilePeer();
    ~HostilePeer();
    HostilePeer(const HostilePeer&) = delete;
    HostilePeer& operator=(const HostilePeer&) = delete;

    // False, with a reason, when node is missing or the peer did not start.
    bool start();
    QString error() const { return m_error; }

    // Speaks to a peer another process started, at its url(QString()).
    void adopt(const QString& url);

    // "https://127.0.0.1:<port>/<path>"
    QString url(const QString& path) const;

    // Connections the peer still holds open, and requests it was sent.
    int openConnections();
    int requests();
    // Wait until at least `count` requests arrived, or until no connection
    // is open; false when the time ran out first.
    bool waitForRequests(int count, int timeoutMs = 30000);
    bool waitUntilAllClosed(int timeoutMs = 30000);

private:
    void readLines();

    std::unique_ptr<QProcess> m_node;
    quint16 m_port = 0;
    QSet<QString> m_open;
    int m_requests = 0;
    QString m_error;
};

} // namespace vimsel::test
