#pragma once

#include <optional>

namespace vimsel::test {

class PulseFixture;

// Counts the clients that connect to a private sound server, from the
// indices the server gives them: one more for each client, never given
// again.
class PulseClients {
public:
    explicit PulseClients(const PulseFixture& server);

    // Counts from now on; false when the server could not be asked.
    bool start();
    // The clients that connected since start() or the last call; -1 when
    // the server could not be asked.
    int connectedSinceLast();

private:
    // The index of a connection of our own made now: the newest client's.
    std::optional<long long> newestClient() const;

    const PulseFixture& m_server;
    long long m_last = -1;
};

} // namespace vimsel::test
