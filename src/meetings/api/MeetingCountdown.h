#pragma once

#include "kit/StartableService.h"
#include "store/Meeting.h"

namespace vimsel {

// The countdown before calendar meetings.
class MeetingCountdown : public StartableService {};

} // namespace vimsel
