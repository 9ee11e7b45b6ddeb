#pragma once

#include <functional>

namespace vimsel::platform {

// Threads of the speech engine that run on their own: a decoder's load,
// a recognition. The process's exit waits for them (up to `exitWaitSeconds`)
// before the libraries and globals they use are torn down under them.
class EngineThreads {
public:
    static constexpr int exitWaitSeconds = 30;

    static void start(std::function<void()> work);
};

} // namespace vimsel::platform
