#pragma once

#include "kit/StartableService.h"

namespace vimsel {

// The drop targets shown while a file is dragged.
class NotchDrop : public StartableService {};

} // namespace vimsel
