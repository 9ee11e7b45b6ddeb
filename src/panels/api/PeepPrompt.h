#pragma once

namespace vimsel {

class MeetingDetector;

// The detector's meeting prompts, shown as they come.
class PeepPrompt {
public:
    virtual ~PeepPrompt() = default;
    virtual void watch(MeetingDetector& detector) = 0;
};

} // namespace vimsel
