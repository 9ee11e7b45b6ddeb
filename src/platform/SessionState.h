#pragma once

#include "platform/WakeSignals.h"

#include <optional>

namespace vimsel::platform {

// The login session as the scheduled work sees it: system sleep and wake,
// the screens asleep, the screen locked, and the time since the last input.
// Readings never wait on another process: the backend keeps the lock
// current from the desktop's signals. `woke` (of WakeSignals) is either a
// system wake or the end of the screen saver. Main thread.
class SessionState : public WakeSignals {
    Q_OBJECT

public:
    using WakeSignals::WakeSignals;

    // Whether the session's screen is locked; unknown counts as unlocked.
    virtual bool locked() const = 0;
    // Whether the screens are asleep (the screen saver is on, or the
    // displays are powered down).
    virtual bool screensAsleep() const = 0;
    // Seconds since the last keyboard or pointer input; none when unknown.
    virtual std::optional<double> idleSeconds() const = 0;

Q_SIGNALS:
    void willSleep();
    void systemWoke();
};

} // namespace vimsel::platform
