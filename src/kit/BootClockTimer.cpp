#include "kit/BootClockTimer.h"

#include "kit/SignalWait.h"

#include <QSocketNotifier>

#include <cstdint>
#include <ctime>
#include <sys/timerfd.h>
#include <unistd.h>

namespace vimsel {

BootClockTimer::BootClockTimer(QObject* parent)
    : QObject(parent)
    , m_fd(::timerfd_create(CLOCK_BOOTTIME, TFD_NONBLOCK | TFD_CLOEXEC))
{
    m_fallback.setSingleShot(true);
    connect(&m_fallback, &QTimer::timeout, this, [this] {
        m_active = false;
        Q_EMIT timeout();
    });
    if (m_fd < 0)
        return;
    m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
    m_notifier->setEnabled(false);
    connect(m_notifier, &QSocketNotifier::activated, this, &BootClockTimer::fired);
}

BootClockTimer::~BootClockTimer()
{
    delete m_notifier;
    if (m_fd >= 0)
        ::close(m_fd);
}

void BootClockTimer::start(std::chrono::milliseconds delay)
{
    using namespace std::chrono;
    m_active = true;
    if (m_fd < 0) {
        m_fallback.start(delay);
        return;
    }
    // An all-zero time disarms the timer, so the shortest delay is 1 ns.
    const nanoseconds wait = std::max<nanoseconds>(delay, nanoseconds(1));
    itimerspec spec{};
    spec.it_value.tv_sec = time_t(duration_cast<seconds>(wait).count());
    spec.it_value.tv_nsec = long((wait % seconds(1)).count());
    ::timerfd_settime(m_fd, 0, &spec, nullptr);
    m_notifier->setEnabled(true);
}

void BootClockTimer::stop()
{
    m_active = false;
    m_fallback.stop();
    if (m_fd < 0)
        return;
    const itimerspec disarm{};
    ::timerfd_settime(m_fd, 0, &disarm, nullptr);
    m_notifier->setEnabled(false);
}

std::chrono::nanoseconds BootClockTimer::now()
{
    timespec reading{};
    ::clock_gettime(CLOCK_BOOTTIME, &reading);
    return std::chrono::seconds(reading.tv_sec) + std::chrono::nanoseconds(reading.tv_nsec);
}

void BootClockTimer::fired()
{
    std::uint64_t expirations = 0;
    if (::read(m_fd, &expirations, sizeof expirations) != ssize_t(sizeof expirations) || expirations == 0)
        return;
    m_active = false;
    m_notifier->setEnabled(false);
    Q_EMIT timeout();
}

QCoro::Task<> sleepOnBootClock(std::chrono::milliseconds delay)
{
    BootClockTimer timer;
    timer.start(delay);
    co_await waitForSignal(&timer, &BootClockTimer::timeout);
}

} // namespace vimsel
