#pragma once

#include "kit/StartableService.h"

namespace vimsel {

// The pinned-helpers rail.
class HelperDock : public StartableService {};

} // namespace vimsel
