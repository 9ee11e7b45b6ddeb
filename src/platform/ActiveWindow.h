#pragma once

#include <QString>

namespace vimsel::platform {

// The application of the window in front.
class ActiveWindow {
public:
    virtual ~ActiveWindow() = default;
    // Its id (desktop-entry id or WM_CLASS), or empty when unknown.
    virtual QString appID() = 0;
};

} // namespace vimsel::platform
