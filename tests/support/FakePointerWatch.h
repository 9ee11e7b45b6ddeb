#pragma once

#include "platform/PointerWatch.h"

namespace vimsel::test {

// A desktop watch the test feeds by hand.
class FakePointerWatch final : public platform::PointerWatch {
public:
    bool available = true;
    int starts = 0;

    bool start() override
    {
        ++starts;
        return available;
    }
    void feed(platform::PointerInput::Kind kind, QPoint at, bool ours = false)
    {
        Q_EMIT input({kind, at, 0, ours});
    }
};

} // namespace vimsel::test
