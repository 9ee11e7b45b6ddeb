/*
 * Counts seconds down through tick() calls from outside, with no timer of its own, and runs the
 * end action when none are left.
 */
#include "speech/NotchLife.h"

#include <cmath>

namespace vimsel {

NotchLife::NotchLife(double total, std::function<void()> onEnd, QObject* parent)
    : QObject(parent)
    , m_total(total)
    , m_remaining(total)
    , m_onEnd(std::move(onEnd))
{
}

int NotchLife::secondsLeft() const
{
    // The 1e-9 absorbs rounding from repeated subtraction: 2.0000000001 left shows as 2, not 3.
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
    m_remaining = std::max(0.0, m_remaining - seconds);
    Q_EMIT remainingChanged();
    if (m_remaining <= 0) {
        // Set before the action runs, so a tick() made from inside it does nothing.
        m_ended = true;
        if (m_onEnd)
            m_onEnd();
    }
}

} // namespace vimsel
