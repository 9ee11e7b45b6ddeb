#include "voice/CueMixer.h"

#include <algorithm>

namespace vimsel {

void CueMixer::play(int slot, Sound sound, float volume)
{
    Sound previous;
    {
        std::lock_guard lock(m_lock);
        Slot& s = m_slots[size_t(slot)];
        previous = std::move(s.sound);
        s.sound = std::move(sound);
        s.position = 0;
        s.volume = volume;
    }
    // The old sound is released outside the lock.
}

void CueMixer::render(float* out, int frames)
{
    std::fill(out, out + frames, 0.0f);
    std::lock_guard lock(m_lock);
    for (Slot& s : m_slots) {
        if (!s.sound)
            continue;
        const std::vector<float>& samples = *s.sound;
        const size_t n = std::min(size_t(frames), samples.size() - std::min(s.position, samples.size()));
        for (size_t i = 0; i < n; ++i)
            out[i] += samples[s.position + i] * s.volume;
        s.position += n;
        // A finished sound stays referenced until the slot is reused, so the
        // render thread never frees memory.
    }
}

bool CueMixer::isPlaying(int slot) const
{
    std::lock_guard lock(m_lock);
    const Slot& s = m_slots[size_t(slot)];
    return s.sound && s.position < s.sound->size();
}

float CueMixer::volume(int slot) const
{
    std::lock_guard lock(m_lock);
    return m_slots[size_t(slot)].volume;
}

} // namespace vimsel
