#pragma once

namespace vimsel {

// Locks the sketch runner in once its engine is set up: no capabilities, no
// new privileges, and a seccomp filter on every thread that allows only what
// the engine and its event loop need (memory in its address space, the
// threads it has, the pipes) and answers EPERM to the rest: no file, memory
// file, socket, program, process or further thread, signals only to itself,
// and its own resource limits read but never set.
class RunnerSandbox {
public:
    // Caps the address space, and lets no file grow; before anything else.
    static bool limitMemory();
    // A crash leaves no core file, and nothing may read the process.
    static bool noCoreDumps();
    // Empties the calling thread's capability sets, and the bounding set
    // where it may; threads made later start with none. True when none is
    // left.
    static bool dropCapabilities();
    // Drops the capabilities of the calling thread, then installs the filter.
    static bool lockIn();
};

} // namespace vimsel
