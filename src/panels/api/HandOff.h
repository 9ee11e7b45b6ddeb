#pragma once

namespace vimsel {

// Handing a screen region to another AI application.
class HandOff {
public:
    virtual ~HandOff() = default;
    virtual void beginRegionPick() = 0;
};

} // namespace vimsel
