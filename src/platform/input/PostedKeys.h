#pragma once

#include <QPoint>
#include <QtGlobal>

#include <chrono>
#include <deque>
#include <mutex>

namespace vimsel::platform {

// The ledger of input events this process posted through XTest: keys,
// buttons and pointer moves. Every XTest client shares one device, so the
// watches tell our own events from other programs' by finding them here.
// Each watch (reader) claims an entry once for itself. Any thread.
class PostedKeys {
public:
    // How long a posted event waits to be seen before it is forgotten.
    static constexpr std::chrono::milliseconds window{1000};

    enum class Reader : unsigned { keyWatch = 1, pointerWatch = 2 };

    void note(quint32 keycode, bool press) { add({Kind::key, keycode, press, {}}); }
    void noteButton(quint32 button, bool press) { add({Kind::button, button, press, {}}); }
    void noteMotion(QPoint at) { add({Kind::motion, 0, false, at}); }

    // True, and the entry is used up for this reader, when the event is one
    // of ours.
    bool claim(quint32 keycode, bool press, Reader reader = Reader::keyWatch)
    {
        return take({Kind::key, keycode, press, {}}, reader);
    }
    bool claimButton(quint32 button, bool press, Reader reader) { return take({Kind::button, button, press, {}}, reader); }
    bool claimMotion(QPoint at, Reader reader) { return take({Kind::motion, 0, false, at}, reader); }

private:
    using Clock = std::chrono::steady_clock;
    enum class Kind { key, button, motion };
    struct Event {
        Kind kind;
        quint32 detail;
        bool press;
        QPoint at;
        bool operator==(const Event&) const = default;
    };
    struct Posted {
        Event event;
        Clock::time_point at;
        unsigned claimedBy = 0;
    };

    void add(Event event)
    {
        std::lock_guard lock(m_lock);
        forgetOld();
        m_posted.push_back({event, Clock::now(), 0});
    }

    bool take(Event event, Reader reader)
    {
        std::lock_guard lock(m_lock);
        forgetOld();
        for (Posted& posted : m_posted) {
            if (posted.event == event && !(posted.claimedBy & unsigned(reader))) {
                posted.claimedBy |= unsigned(reader);
                return true;
            }
        }
        return false;
    }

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
