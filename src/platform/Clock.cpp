#include "platform/Clock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace vimsel::platform {

namespace {

// Cancelling only drops the flag, so a timer may be cancelled from inside
// its own call.
class QtTimer final : public Clock::Timer {
public:
    QtTimer(double seconds, std::function<void()> work)
        : m_alive(std::make_shared<bool>(true))
    {
        const double ms = std::isfinite(seconds) ? std::clamp(seconds * 1000.0, 0.0, 2.0e9) : 0.0;
        std::weak_ptr<bool> alive = m_alive;
        QTimer::singleShot(int(std::ceil(ms)), Qt::PreciseTimer, QCoreApplication::instance(),
                           [alive, work = std::move(work)] {
                               if (alive.lock())
                                   work();
                           });
    }

private:
    std::shared_ptr<bool> m_alive;
};

class SystemClock final : public Clock {
public:
    SystemClock() { m_elapsed.start(); }
    double now() const override { return double(m_elapsed.nsecsElapsed()) / 1e9; }
    std::unique_ptr<Timer> after(double seconds, std::function<void()> work) override
    {
        return std::make_unique<QtTimer>(seconds, std::move(work));
    }

private:
    QElapsedTimer m_elapsed;
};

} // namespace

Clock& Clock::system()
{
    static SystemClock clock;
    return clock;
}

} // namespace vimsel::platform
