#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>

namespace vimsel {

// One waited-for event: the main thread answers, the watch's thread waits
// a bounded time. Either the answer came in time or the box expired, never
// both.
class AnswerBox {
public:
    // Watch's thread: the answer, or none when the limit passed first (the
    // box is then expired).
    std::optional<bool> wait(std::chrono::milliseconds limit)
    {
        std::unique_lock lock(m_lock);
        m_done.wait_for(lock, limit, [this] { return m_swallowed.has_value(); });
        if (!m_swallowed)
            m_expired = true;
        return m_swallowed;
    }

    // Main thread: gives the answer; true when the box had expired already
    // (the event passed without it).
    bool answer(bool swallowed)
    {
        std::lock_guard lock(m_lock);
        if (!m_expired)
            m_swallowed = swallowed;
        m_done.notify_all();
        return m_expired;
    }

    bool expired() const
    {
        std::lock_guard lock(m_lock);
        return m_expired;
    }

private:
    mutable std::mutex m_lock;
    std::condition_variable m_done;
    std::optional<bool> m_swallowed;
    bool m_expired = false;
};

} // namespace vimsel
