#pragma once

#include "dictation/TakeClock.h"

#include <QList>

#include <algorithm>

namespace vimsel::test {

// A take clock that moves only when the test says so.
class FakeTakeClock final : public TakeClock {
public:
    double time = 1000;

    double now() const override { return time; }
    TimerID after(double seconds, std::function<void()> action) override
    {
        m_timers.append({m_next, time + seconds, std::move(action)});
        return m_next++;
    }
    void cancel(TimerID timer) override
    {
        m_timers.removeIf([timer](const Timer& t) { return t.id == timer; });
    }

    // Moves the time on, running every timer that falls due, in order.
    void advance(double seconds)
    {
        const double end = time + seconds;
        for (;;) {
            auto due = std::min_element(m_timers.begin(), m_timers.end(),
                                        [](const Timer& a, const Timer& b) { return a.due < b.due; });
            if (due == m_timers.end() || due->due > end)
                break;
            const Timer timer = *due;
            m_timers.erase(due);
            time = std::max(time, timer.due);
            timer.action();
        }
        time = end;
    }
    qsizetype pending() const { return m_timers.size(); }

private:
    struct Timer {
        TimerID id;
        double due;
        std::function<void()> action;
    };
    QList<Timer> m_timers;
    TimerID m_next = 1;
};

} // namespace vimsel::test
