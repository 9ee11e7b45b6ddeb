#pragma once

#include <QtGlobal>

#include <chrono>
#include <deque>
#include <mutex>

namespace vimsel::platform {

// The ledger of key events this process posted through XTest. Every XTest
// client shares one device, so the key watch tells our own events from
// other programs' by finding them here. Any thread.
class PostedKeys {
public:
    // How long a posted event waits to be seen before it is forgotten.
    static constexpr std::chrono::milliseconds window{1000};

    void note(quint32 keycode, bool press)
    {
        std::lock_guard lock(m_lock);
        forgetOld();
        m_posted.push_back({keycode, press, Clock::now()});
    }

    // True, and the entry is used up, when the event is one of ours.
    bool claim(quint32 keycode, bool press)
    {
        std::lock_guard lock(m_lock);
        forgetOld();
        for (auto it = m_posted.begin(); it != m_posted.end(); ++it) {
            if (it->keycode == keycode && it->press == press) {
                m_posted.erase(it);
                return true;
            }
        }
        return false;
    }

private:
    using Clock = std::chrono::steady_clock;
    struct Posted {
        quint32 keycode;
        bool press;
        Clock::time_point at;
    };

    void forgetOld()
    {
        const Clock::time_point oldest = Clock::now() - window;
        while (!m_posted.empty() && m_posted.front().at < oldest)
            m_posted.pop_front();
    }

    std::mutex m_lock;
    std::deque<Posted> m_posted;
};

} // namespace vimsel::platform
