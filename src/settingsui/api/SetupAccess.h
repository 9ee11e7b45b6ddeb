#pragma once

#include <functional>

namespace vimsel {

// What the system lets Vimsel do, as the settings window counts it: a
// microphone, and Accessibility (keys watched and typed, and the
// accessibility bus on). Reads that may block are made off the main thread
// and kept; the answers below are the last ones read. Main thread.
class SetupAccess {
public:
    virtual ~SetupAccess() = default;

    // The sound server answers with an input.
    virtual bool microphone() = 0;
    // Keys can be watched (XInput2) and typed (XTest).
    virtual bool keysAndTyping() = 0;
    // Toolkits expose their trees (org.a11y.Status.IsEnabled).
    virtual bool accessibilityBus() = 0;
    // Reads again what is read off the main thread; `changed` runs on the
    // main thread when an answer changed.
    virtual void refresh(std::function<void()> changed) = 0;

    bool accessibility() { return keysAndTyping() && accessibilityBus(); }
    // How many of the two still need the user: 0, 1 or 2.
    int needsYou() { return (microphone() ? 0 : 1) + (accessibility() ? 0 : 1); }
};

} // namespace vimsel
