#pragma once

#include "kit/StartableService.h"

namespace vimsel {

// Runs due routines on a 60 s timer.
class RoutineRunner : public StartableService {};

} // namespace vimsel
