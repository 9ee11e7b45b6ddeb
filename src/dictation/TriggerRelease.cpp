#include "dictation/TriggerRelease.h"

namespace vimsel {

TriggerRelease::TriggerRelease(std::function<void()> endAudio)
    : m_endAudio(std::move(endAudio))
{
}

void TriggerRelease::setArmed(bool armed)
{
    std::lock_guard lock(m_lock);
    m_armed = armed;
}

bool TriggerRelease::isArmed() const
{
    std::lock_guard lock(m_lock);
    return m_armed;
}

bool TriggerRelease::fire()
{
    // The audio ends under the lock: the controller cannot arm for the next
    // take in between.
    std::lock_guard lock(m_lock);
    if (!m_armed)
        return false;
    m_armed = false;
    if (m_endAudio)
        m_endAudio();
    return true;
}

} // namespace vimsel
