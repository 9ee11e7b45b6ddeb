#pragma once

#include "platform/Clock.h"

namespace vimsel::test {

// The system's clock run `factor` times slower: a behaviour timed on it
// waits that many times longer, as long as a loaded machine may need for
// what the waits stand in for (a program to come up, a field to take focus).
class SlowClock final : public platform::Clock {
public:
    explicit SlowClock(double factor) : m_factor(factor) {}

    double now() const override { return platform::Clock::system().now() / m_factor; }
    std::unique_ptr<Timer> after(double seconds, std::function<void()> work) override
    {
        return platform::Clock::system().after(seconds * m_factor, std::move(work));
    }

private:
    double m_factor;
};

} // namespace vimsel::test
