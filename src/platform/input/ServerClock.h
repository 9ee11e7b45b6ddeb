#pragma once

#include <QtGlobal>

#include <optional>

namespace vimsel::platform {

// Turns X server times (milliseconds since the server started, 32 bits)
// into seconds of the process's steady clock. The smallest delay seen
// between an event's server time and its arrival anchors the mapping; a
// jump (a wrapped or restarted server clock) starts a new anchor.
class ServerClock {
public:
    // `serverMs` arrived at `localSeconds` (steady clock).
    double toLocal(quint32 serverMs, double localSeconds)
    {
        const double offset = localSeconds - serverMs / 1000.0;
        if (!m_offset || offset < *m_offset || offset - *m_offset > resetAfter)
            m_offset = offset;
        return serverMs / 1000.0 + *m_offset;
    }

    // An event that seems to arrive this much later than the best one so far
    // means the server clock moved under us.
    static constexpr double resetAfter = 10;

private:
    std::optional<double> m_offset;
};

} // namespace vimsel::platform
