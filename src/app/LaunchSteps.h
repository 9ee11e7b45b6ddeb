#pragma once

namespace vimsel {

// Where a launch spends its time, for the startup benchmark: with
// VIMSEL_LAUNCH_STEPS set, each step goes to standard error as
// "launch step <name> <ns>", the monotonic clock's reading when the step
// ended. Without it, nothing is written.
class LaunchSteps final {
public:
    static void mark(const char* name);
};

} // namespace vimsel
