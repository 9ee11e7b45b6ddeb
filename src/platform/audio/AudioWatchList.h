#pragma once

#include "platform/audio/AudioDeviceService.h"

#include <functional>
#include <map>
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
    // still registered by then.
    void deliver(Watched what);
    int size() const;

private:
    mutable std::mutex m_lock;
    int m_nextId = 1;
    std::map<int, std::pair<Watched, std::function<void()>>> m_watches;
};

} // namespace vimsel::platform
