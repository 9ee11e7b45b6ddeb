#include "platform/speechrec/EngineThreads.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#include <unistd.h>

namespace vimsel::platform {

namespace {

struct Running {
    std::mutex mutex;
    std::condition_variable ended;
    int count = 0;
};

// Never destroyed: a thread still running past the exit's wait uses it.
Running& running()
{
    static Running* state = [] {
        auto* made = new Running;
        // Registered after the globals made so far, so it runs before they go.
        ::on_exit(
            [](int status, void*) {
                Running& r = running();
                std::unique_lock lock(r.mutex);
                if (r.ended.wait_for(lock, std::chrono::seconds(EngineThreads::exitWaitSeconds),
                                     [&r] { return r.count == 0; }))
                    return;
                std::fflush(nullptr);
                ::_exit(status);
            },
            nullptr);
        return made;
    }();
    return *state;
}

} // namespace

void EngineThreads::start(std::function<void()> work)
{
    Running& r = running();
    {
        std::lock_guard lock(r.mutex);
        ++r.count;
    }
    std::thread([&r, work = std::move(work)] {
        work();
        std::lock_guard lock(r.mutex);
        --r.count;
        r.ended.notify_all();
    }).detach();
}

} // namespace vimsel::platform
