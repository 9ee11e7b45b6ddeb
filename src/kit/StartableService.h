#pragma once

namespace vimsel {

// A service the application starts once at launch and that then runs on
// its own timers and observers.
class StartableService {
public:
    virtual ~StartableService() = default;
    virtual void start() = 0;
};

} // namespace vimsel
