#pragma once

#include <functional>

namespace vimsel::platform {

// Threads of the speech engine that run on their own: a decoder's load,
// a recognition. The process's exit waits for them, for `exitWaitSeconds`
// at most, before the libraries and globals they use are torn down; one
// still running then ends the process at once with the exit's status, so
// nothing is torn down under it.
class EngineThreads {
public:
    static constexpr int exitWaitSeconds = 3;

    static void start(std::function<void()> work);
};

} // namespace vimsel::platform
