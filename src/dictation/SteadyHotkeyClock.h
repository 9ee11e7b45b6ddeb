#pragma once

#include "dictation/HotkeyClock.h"

#include <QHash>
#include <QObject>

class QTimer;

namespace vimsel {

// The steady clock of the process with timers of the main event loop.
class SteadyHotkeyClock final : public HotkeyClock {
public:
    SteadyHotkeyClock();
    ~SteadyHotkeyClock() override;

    // Seconds of the steady clock, as the key watch stamps its events.
    static double steadyNow();

    double now() const override { return steadyNow(); }
    quint64 schedule(double seconds, std::function<void()> work) override;
    void cancel(quint64 id) override;

private:
    QObject m_context;
    QHash<quint64, QTimer*> m_timers;
    quint64 m_next = 0;
};

} // namespace vimsel
