#pragma once

namespace vimsel {

// Locks the sketch runner in once its engine is set up: no new privileges,
// and a seccomp filter that answers EPERM to opening files, sockets,
// starting programs, new processes and signals to other processes.
class RunnerSandbox {
public:
    // Caps the address space; before anything else.
    static bool limitMemory();
    static bool lockIn();
};

} // namespace vimsel
