#pragma once

namespace vimsel {

class MeetingDetector;

// The saved sticky cards.
class StickyCards {
public:
    virtual ~StickyCards() = default;
    virtual void load() = 0;
};

// The detector's meeting prompts, shown as they come.
class PeepPrompt {
public:
    virtual ~PeepPrompt() = default;
    virtual void watch(MeetingDetector& detector) = 0;
};

// Everything the assistant put on the screen.
class ClearTray {
public:
    virtual ~ClearTray() = default;
    virtual bool hasMarks() const = 0;
    virtual void clearEverything() = 0;
};

// Handing a screen region to another AI application.
class HandOff {
public:
    virtual ~HandOff() = default;
    virtual void beginRegionPick() = 0;
};

} // namespace vimsel
