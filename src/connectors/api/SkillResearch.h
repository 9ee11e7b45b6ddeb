#pragma once

#include "kit/StartableService.h"

namespace vimsel {

// Watches the skill-research jobs it started.
class SkillResearch : public StartableService {};

} // namespace vimsel
