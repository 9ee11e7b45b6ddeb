#pragma once

#include "kit/StartableService.h"
#include "store/Meeting.h"

namespace vimsel {

class MeetingDetector;

// The countdown before calendar meetings.
class MeetingCountdown : public StartableService {
public:
    // The detector whose calls end a card early and that takes its notes;
    // it outlives the countdown.
    virtual void watch(MeetingDetector& detector) { (void)detector; }
};

} // namespace vimsel
