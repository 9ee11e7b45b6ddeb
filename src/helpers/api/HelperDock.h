#pragma once

#include "kit/StartableService.h"

namespace vimsel {

// The pinned-helpers rail.
class HelperDock : public StartableService {
public:
    // Shows, hides or moves the rail after its switch or the pins changed.
    virtual void refresh() = 0;
};

} // namespace vimsel
