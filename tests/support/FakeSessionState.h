#pragma once

#include "platform/SessionState.h"

namespace vimsel::test {

// A login session the test sets: locked, screens asleep, idle seconds;
// sleep() and wake() send the system's signals.
class FakeSessionState final : public platform::SessionState {
public:
    bool locked() const override { return isLocked; }
    bool screensAsleep() const override { return asleep; }
    std::optional<double> idleSeconds() const override { return idle; }

    void sleep() { Q_EMIT willSleep(); }
    void wake()
    {
        Q_EMIT systemWoke();
        Q_EMIT woke();
    }

    bool isLocked = false;
    bool asleep = false;
    std::optional<double> idle = 5;
};

} // namespace vimsel::test
