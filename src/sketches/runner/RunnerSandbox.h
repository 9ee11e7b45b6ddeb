#pragma once

namespace vimsel {

// Locks the sketch runner in once its engine is set up: no new privileges,
// and a seccomp filter on every thread that allows only what the engine and
// its event loop need (memory, threads, the pipes) and answers EPERM to the
// rest: no file, socket, program or process, and signals only to itself.
class RunnerSandbox {
public:
    // Caps the address space; before anything else.
    static bool limitMemory();
    // A crash leaves no core file, and nothing may read the process.
    static bool noCoreDumps();
    static bool lockIn();
};

} // namespace vimsel
