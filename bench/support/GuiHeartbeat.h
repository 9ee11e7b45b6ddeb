#pragma once

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>

namespace vimsel::bench {

// The GUI thread's longest gap between heartbeats of a 5 ms timer past
// their period, and how many passed 50 ms.
class GuiHeartbeat {
public:
    static constexpr int periodMs = 5;

    GuiHeartbeat()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(periodMs);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            m_longest = std::max(m_longest, now - m_last);
            m_over += now - m_last > (50 + periodMs) * 1'000'000LL ? 1 : 0;
            m_last = now;
        });
    }
    void start()
    {
        m_clock.start();
        m_last = 0;
        m_longest = 0;
        m_over = 0;
        m_timer.start();
    }
    // Stops it; the longest stall in milliseconds.
    double stallMs()
    {
        m_timer.stop();
        return std::max(0.0, double(m_longest) / 1e6 - periodMs);
    }
    int over() const { return m_over; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
    int m_over = 0;
};

} // namespace vimsel::bench
