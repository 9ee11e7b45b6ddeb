#pragma once

#include "kit/StartableService.h"

namespace vimsel {

// The drawn notch for screens without a camera housing.
class VirtualNotch : public StartableService {};

} // namespace vimsel
