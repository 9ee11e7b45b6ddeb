#pragma once

#include <mutex>

namespace vimsel {

// The latest level of each side of a meeting (0...1), written by the
// sides' audio threads and read by the meter's tick.
class LevelMeter {
public:
    void setMicrophone(float level)
    {
        std::lock_guard lock(m_lock);
        m_mic = level;
    }
    void setSystem(float level)
    {
        std::lock_guard lock(m_lock);
        m_system = level;
    }
    // The louder side.
    float loudest() const
    {
        std::lock_guard lock(m_lock);
        return m_mic > m_system ? m_mic : m_system;
    }

private:
    mutable std::mutex m_lock;
    float m_mic = 0;
    float m_system = 0;
};

} // namespace vimsel
