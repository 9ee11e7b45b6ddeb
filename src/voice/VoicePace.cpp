#include "voice/VoicePace.h"

#include <algorithm>
#include <limits>

namespace vimsel {

namespace {
constexpr double quietSpell = 20;
constexpr double speakingSpell = 120;
} // namespace

VoicePace::VoicePace(platform::Clock& clock)
    : m_clock(clock)
    , m_lastChange(-std::numeric_limits<double>::infinity())
{
}

VoicePace& VoicePace::shared()
{
    static VoicePace pace(platform::Clock::system());
    return pace;
}

int VoicePace::lineQueued()
{
    const double now = m_clock.now();
    const double elapsed = now - m_lastChange;
    const bool stale = m_speaking <= 0 ? elapsed >= quietSpell : elapsed >= speakingSpell;
    if (stale) {
        ++m_generation;
        m_queued = 0;
        m_speaking = 0;
    }
    ++m_queued;
    m_lastChange = now;
    return m_generation;
}

void VoicePace::lineStarted(int generation)
{
    if (generation != m_generation)
        return;
    m_speaking = std::min(std::max(m_queued, 1), m_speaking + 1);
    m_lastChange = m_clock.now();
}

void VoicePace::lineFinished(int generation, bool started)
{
    if (generation != m_generation)
        return;
    m_queued = std::max(m_queued - 1, 0);
    if (started)
        m_speaking = std::max(m_speaking - 1, 0);
    m_lastChange = m_clock.now();
}

bool VoicePace::isSpeaking() const
{
    return m_speaking > 0 && m_clock.now() - m_lastChange < speakingSpell;
}

bool VoicePace::isAboutToSpeak() const
{
    return m_speaking == 0 && m_queued > 0 && m_clock.now() - m_lastChange < quietSpell;
}

} // namespace vimsel
