#pragma once

#include <chrono>
#include <optional>

namespace vimsel::platform {

// The lock of the Secret Service's default collection, over the session
// bus. Both calls block and may come from any thread.
class SecretServiceLock {
public:
    // None when the service does not answer within `timeout`.
    static std::optional<bool> locked(std::chrono::milliseconds timeout);
    // Asks the service to unlock the collection; when it wants the user, its
    // own dialog is shown and answered within `promptTimeout`. True once unlocked.
    static bool unlock(std::chrono::milliseconds timeout, std::chrono::milliseconds promptTimeout);
};

} // namespace vimsel::platform
