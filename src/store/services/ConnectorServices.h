#pragma once

#include "store/services/StartableService.h"

namespace vimsel {

// Checks for connectors worth suggesting on a 15 s timer.
class ConnectorSuggestions : public StartableService {};
// Watches the skill-research jobs it started.
class SkillResearch : public StartableService {};

// The pinned-helpers rail.
class HelperDock : public StartableService {};

} // namespace vimsel
