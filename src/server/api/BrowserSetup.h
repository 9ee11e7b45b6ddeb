#pragma once

namespace vimsel {

// Keeps the copy of the packaged browser extension current.
class BrowserSetup {
public:
    virtual ~BrowserSetup() = default;
    virtual void refreshCopy() = 0;
};

} // namespace vimsel
