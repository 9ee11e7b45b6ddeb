#pragma once

#include "kit/StartableService.h"

namespace vimsel {

// Checks for connectors worth suggesting on a 15 s timer.
class ConnectorSuggestions : public StartableService {};

} // namespace vimsel
