#pragma once

#include "platform/Clock.h"

#include <map>
#include <memory>
#include <utility>

namespace vimsel::test {

// A clock that moves only when the test says so; timers fire in time order
// inside advance().
class FakeClock final : public platform::Clock {
public:
    double now() const override { return m_now; }

    std::unique_ptr<Timer> after(double seconds, std::function<void()> work) override
    {
        const double due = m_now + (seconds > 0 ? seconds : 0);
        auto key = std::make_pair(due, m_sequence++);
        m_pending.emplace(key, std::move(work));
        return std::make_unique<Pending>(this, key);
    }

    // Moves time forward by `seconds`, running every timer that falls due.
    void advance(double seconds)
    {
        const double end = m_now + seconds;
        while (!m_pending.empty() && m_pending.begin()->first.first <= end) {
            auto it = m_pending.begin();
            m_now = std::max(m_now, it->first.first);
            std::function<void()> work = std::move(it->second);
            m_pending.erase(it);
            work();
        }
        m_now = end;
    }

    size_t pendingCount() const { return m_pending.size(); }

private:
    using Key = std::pair<double, unsigned long>;

    class Pending final : public Timer {
    public:
        Pending(FakeClock* clock, Key key) : m_clock(clock), m_key(key) {}
        ~Pending() override { m_clock->m_pending.erase(m_key); }

    private:
        FakeClock* m_clock;
        Key m_key;
    };

    double m_now = 1000.0;
    unsigned long m_sequence = 0;
    std::map<Key, std::function<void()>> m_pending;
};

} // namespace vimsel::test
