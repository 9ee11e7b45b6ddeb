#pragma once

#include <QObject>
#include <QTimer>

#include <qcoro/qcorotask.h>

#include <chrono>

class QSocketNotifier;

namespace vimsel {

// A one-shot timer on the continuous clock (CLOCK_BOOTTIME): time the
// machine spends suspended counts towards the delay, which QTimer's
// monotonic clock leaves out. Fires on the thread it lives in, which needs
// an event loop. Without a timer on that clock (no file descriptor left)
// it falls back to a monotonic QTimer.
class BootClockTimer : public QObject {
    Q_OBJECT
public:
    explicit BootClockTimer(QObject* parent = nullptr);
    ~BootClockTimer() override;

    // Fires once `delay` from now; a new start replaces the pending one.
    void start(std::chrono::milliseconds delay);
    void stop();
    bool isActive() const { return m_active; }

    // The continuous clock's reading.
    static std::chrono::nanoseconds now();

Q_SIGNALS:
    void timeout();

private:
    void fired();

    int m_fd = -1;
    QSocketNotifier* m_notifier = nullptr;
    // Used only when the system gives no continuous-clock timer.
    QTimer m_fallback;
    bool m_active = false;
};

// Resumes the caller once `delay` has passed on the continuous clock.
QCoro::Task<> sleepOnBootClock(std::chrono::milliseconds delay);

} // namespace vimsel
