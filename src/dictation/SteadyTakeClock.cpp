/*
 * Measures time from its construction and runs delayed actions on single-shot timers, which leave
 * the table when they fire or are cancelled.
 */
#include "dictation/SteadyTakeClock.h"

#include <algorithm>
#include <cmath>

namespace vimsel {

SteadyTakeClock::SteadyTakeClock(QObject* parent) : QObject(parent)
{
    m_clock.start();
}

double SteadyTakeClock::now() const
{
    return m_clock.nsecsElapsed() / 1e9;
}

TakeClock::TimerID SteadyTakeClock::after(double seconds, std::function<void()> action)
{
    const TimerID id = m_next++;
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    // The cap keeps the later cast within `int`; infinity and NaN fire at once.
    const double ms = std::isfinite(seconds) ? std::clamp(seconds * 1000, 0.0, 2.0e9) : 0.0;
    // Rounds up: 0.0101 s waits 11 ms.
    timer->setInterval(static_cast<int>(std::ceil(ms)));
    connect(timer, &QTimer::timeout, this, [this, id, timer, action = std::move(action)] {
        m_timers.remove(id);
        timer->deleteLater();
        action();
    });
    m_timers.insert(id, timer);
    timer->start();
    return id;
}

void SteadyTakeClock::cancel(TimerID timer)
{
    if (QPointer<QTimer> t = m_timers.take(timer)) {
        // Stopped first, since the deletion waits for the event loop.
        t->stop();
        t->deleteLater();
    }
}

} // namespace vimsel
