#pragma once

namespace vimsel {

// The marks drawn over the screen.
class ScreenOverlay {
public:
    virtual ~ScreenOverlay() = default;
    virtual int markCount() const = 0;
};

} // namespace vimsel
