#pragma once

#include <functional>
#include <optional>

namespace vimsel::platform {

// The desktop's do-not-disturb state. Main thread only.
class FocusStatus {
public:
    enum class Authorization { NotDetermined, Restricted, Denied, Authorized };

    virtual ~FocusStatus() = default;

    virtual Authorization authorizationStatus() = 0;
    // Asks for access; `completion` runs once, on the main thread, with the
    // status decided.
    virtual void requestAuthorization(std::function<void(Authorization)> completion) = 0;
    // True while do-not-disturb is on, false while it is off, empty when the
    // state cannot be read. Never blocks.
    virtual std::optional<bool> isFocused() = 0;
};

} // namespace vimsel::platform
