#pragma once

#include "platform/NetworkPath.h"

#include <functional>

namespace vimsel::platform {

// Watches the system's network path. The update handler is called with each
// new path, in order, from a thread of the monitor's choosing.
class NetworkPathMonitor {
public:
    using UpdateHandler = std::function<void(const NetworkPath&)>;

    virtual ~NetworkPathMonitor() = default;

    virtual NetworkPath currentPath() = 0;
    // Set before start().
    virtual void setUpdateHandler(UpdateHandler handler) = 0;
    virtual void start() = 0;
};

} // namespace vimsel::platform
