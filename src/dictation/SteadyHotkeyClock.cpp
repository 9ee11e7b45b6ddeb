/*
 * Runs delayed work on event loop timers, kept by id until they fire or are cancelled. Ids start
 * at 1.
 */
#include "dictation/SteadyHotkeyClock.h"

#include <QTimer>

#include <chrono>

namespace vimsel {

SteadyHotkeyClock::SteadyHotkeyClock() = default;

SteadyHotkeyClock::~SteadyHotkeyClock()
{
    qDeleteAll(m_timers);
}

double SteadyHotkeyClock::steadyNow()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

quint64 SteadyHotkeyClock::schedule(double seconds, std::function<void()> work)
{
    const quint64 id = ++m_next;
    auto* timer = new QTimer(&m_context);
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer, &QTimer::timeout, &m_context, [this, id, work = std::move(work)] {
        // Taken out before the work runs, so cancelling its own id there does nothing; deleted
        // later because the timer is still emitting.
        if (QTimer* done = m_timers.take(id))
            done->deleteLater();
        work();
    });
    m_timers.insert(id, timer);
    // Rounds to the nearest millisecond; negative delays become 0.
    timer->start(std::max(0, int(seconds * 1000 + 0.5)));
    return id;
}

void SteadyHotkeyClock::cancel(quint64 id)
{
    if (QTimer* timer = m_timers.take(id))
        delete timer;
}

} // namespace vimsel
