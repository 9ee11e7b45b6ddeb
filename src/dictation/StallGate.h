#pragma once

#include <mutex>

namespace vimsel {

// Shared by the key watch's thread and the main thread: `stalled` while the
// main thread missed an answer and has not caught up; `epoch` counts the
// misses.
class StallGate {
public:
    struct State {
        bool stalled;
        int epoch;
    };

    State read() const
    {
        std::lock_guard lock(m_lock);
        return {m_stalled, m_epoch};
    }

    // The watch's thread gave up waiting.
    void miss()
    {
        std::lock_guard lock(m_lock);
        m_stalled = true;
        ++m_epoch;
    }

    // The main thread handled an event sent under `epoch`.
    void caughtUp(int epoch)
    {
        std::lock_guard lock(m_lock);
        if (m_epoch == epoch)
            m_stalled = false;
    }

private:
    mutable std::mutex m_lock;
    bool m_stalled = false;
    int m_epoch = 0;
};

} // namespace vimsel
