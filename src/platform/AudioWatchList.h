#pragma once

#include "platform/AudioDeviceService.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>

namespace vimsel::platform {

// The handlers behind AudioDeviceService::addWatch, usable from any thread.
class AudioWatchList {
public:
    using Watched = AudioDeviceService::Watched;

    // Returns the new watch's id (never 0).
    int add(Watched what, std::function<void()> handler);
    void remove(int id);
    // Queues the handlers of `what` on the main thread; each runs only if
    // still registered by then, and none once the list is gone.
    void deliver(Watched what);
    int size() const;

private:
    struct State {
        std::mutex lock;
        int nextId = 1;
        std::map<int, std::pair<Watched, std::function<void()>>> watches;
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

} // namespace vimsel::platform
