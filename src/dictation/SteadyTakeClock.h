/*
 * Declares a take clock whose timers are children of the object, so destroying it drops the
 * pending actions without running them.
 */
#pragma once

#include "dictation/TakeClock.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QTimer>

namespace vimsel {

// TakeClock on QElapsedTimer and single-shot QTimers.
class SteadyTakeClock final : public QObject, public TakeClock {
    Q_OBJECT
public:
    explicit SteadyTakeClock(QObject* parent = nullptr);

    double now() const override;
    TimerID after(double seconds, std::function<void()> action) override;
    void cancel(TimerID timer) override;

private:
    QElapsedTimer m_clock;
    // Pending timers only; fired and cancelled ones are removed.
    QHash<TimerID, QPointer<QTimer>> m_timers;
    TimerID m_next = 1;
};

} // namespace vimsel
