#include "kit/BootClock.h"

#include "kit/BootClockTimer.h"

#include <algorithm>
#include <cmath>

namespace vimsel {

namespace {

class BootTimer final : public platform::Clock::Timer {
public:
    BootTimer(double seconds, std::function<void()> work)
    {
        const double ms = std::isfinite(seconds) ? std::clamp(seconds * 1000.0, 0.0, 2.0e9) : 0.0;
        QObject::connect(&m_timer, &BootClockTimer::timeout, &m_timer, std::move(work));
        m_timer.start(std::chrono::milliseconds(qint64(std::ceil(ms))));
    }

private:
    BootClockTimer m_timer;
};

} // namespace

double BootClock::now() const
{
    return double(BootClockTimer::now().count()) / 1e9;
}

std::unique_ptr<platform::Clock::Timer> BootClock::after(double seconds, std::function<void()> work)
{
    return std::make_unique<BootTimer>(seconds, std::move(work));
}

BootClock& BootClock::shared()
{
    static BootClock clock;
    return clock;
}

} // namespace vimsel
