#pragma once

#include "kit/StartableService.h"
#include "store/Meeting.h"

#include <functional>

namespace vimsel {

class MeetingDetector;

// The countdown before calendar meetings.
class MeetingCountdown : public StartableService {
public:
    // The live detector, asked at each use (none while there is none):
    // its calls end a card early and it takes the card's notes.
    virtual void watch(std::function<MeetingDetector*()> detector) { (void)detector; }
};

} // namespace vimsel
