#pragma once

namespace vimsel {

// Everything the assistant put on the screen.
class ClearTray {
public:
    virtual ~ClearTray() = default;
    virtual bool hasMarks() const = 0;
    virtual void clearEverything() = 0;
};

} // namespace vimsel
