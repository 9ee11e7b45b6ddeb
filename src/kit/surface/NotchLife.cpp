#include "kit/surface/NotchLife.h"

#include <algorithm>
#include <cmath>

namespace vimsel {

NotchLife::NotchLife(double total, std::optional<double> afterHover, std::function<void()> onEnd,
                     QObject* parent)
    : QObject(parent)
    , m_total(std::max(total, 0.1))
    , m_remaining(m_total)
    , m_afterHover(afterHover)
    , m_onEnd(std::move(onEnd))
{
}

int NotchLife::secondsLeft() const
{
    return std::max(0, int(std::ceil(m_remaining - 1e-9)));
}

void NotchLife::setHeld(bool held)
{
    if (held == m_held)
        return;
    m_held = held;
    Q_EMIT heldChanged();
}

void NotchLife::tick(double seconds)
{
    if (m_held || m_ended)
        return;
    setRemaining(m_remaining - seconds);
}

void NotchLife::setRemaining(double seconds)
{
    if (m_ended)
        return;
    const double value = std::max(seconds, 0.0);
    if (value != m_remaining) {
        m_remaining = value;
        Q_EMIT remainingChanged();
    }
    if (m_remaining <= 0)
        end();
}

void NotchLife::end()
{
    if (m_ended)
        return;
    m_ended = true;
    if (m_onEnd) {
        auto onEnd = std::move(m_onEnd);
        m_onEnd = nullptr;
        onEnd();
    }
}

} // namespace vimsel
