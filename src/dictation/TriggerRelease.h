#pragma once

#include <functional>
#include <mutex>

namespace vimsel {

// The held trigger's release, shared by the dictation controller and the
// key watch's thread. While a held take records, the controller keeps it
// armed; the key watch fires it the moment the trigger goes up, and the
// take's audio ends there, so the recogniser finishes while the release
// still travels to the main thread. It fires once per arming.
class TriggerRelease {
public:
    explicit TriggerRelease(std::function<void()> endAudio);

    // Main thread: whether the trigger's next release ends the take.
    void setArmed(bool armed);
    bool isArmed() const;
    // Any thread: the held trigger went up. Ends the take's audio when
    // armed; true then.
    bool fire();

private:
    mutable std::mutex m_lock;
    bool m_armed = false;
    const std::function<void()> m_endAudio;
};

} // namespace vimsel
