#include "boards/BoardMotion.h"

#include "kit/mark/RendersStill.h"
#include "kit/SpringMotion.h"

#include <algorithm>

namespace vimsel {

namespace {
constexpr double frameSeconds = 1.0 / 60;
} // namespace

BoardMotion::BoardMotion(platform::Clock& clock, QObject* parent)
    : QObject(parent)
    , m_clock(clock)
{
}

BoardMotion::~BoardMotion() = default;

double BoardMotion::time() const
{
    return rendersStill() ? stillTime : m_clock.now();
}

double BoardMotion::since(std::optional<double> start) const
{
    if (rendersStill())
        return stillTime;
    return start ? m_clock.now() - *start : -1;
}

void BoardMotion::runFor(double seconds)
{
    m_until = std::max(m_until, m_clock.now() + seconds);
    if (!m_timer)
        m_timer = m_clock.after(frameSeconds, [this] { tick(); });
}

void BoardMotion::tick()
{
    m_timer.reset();
    if (m_clock.now() < m_until)
        m_timer = m_clock.after(frameSeconds, [this] { tick(); });
    Q_EMIT ticked();
}

double BoardMotion::spring(double response, double damping, double elapsed)
{
    if (elapsed <= 0)
        return 0;
    if (elapsed >= 10)
        return 1;
    SpringMotion motion{response, damping, 0, 0, 1};
    motion.step(elapsed);
    return motion.value;
}

double BoardMotion::eased(const TimingCurve& curve, double duration, double elapsed)
{
    if (elapsed <= 0)
        return 0;
    if (duration <= 0 || elapsed >= duration)
        return 1;
    return curve.value(elapsed / duration);
}

} // namespace vimsel
