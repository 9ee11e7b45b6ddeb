#pragma once

#include <QByteArray>
#include <QProcess>

namespace vimsel::test {

class PulseFixture;

// Counts the clients that connect to a private sound server, from the
// server's own client events (pactl subscribe).
class PulseClients {
public:
    explicit PulseClients(const PulseFixture& server);
    ~PulseClients();
    PulseClients(const PulseClients&) = delete;
    PulseClients& operator=(const PulseClients&) = delete;

    // Subscribes; false when the server's events did not come.
    bool start();
    // The clients that connected since start() or the last call, up to a
    // connection made now: every connection made before the call is in.
    // -1 when that connection was not seen.
    int connectedSinceLast();

private:
    int seen();

    const PulseFixture& m_server;
    QProcess m_events;
    QByteArray m_output;
};

} // namespace vimsel::test
