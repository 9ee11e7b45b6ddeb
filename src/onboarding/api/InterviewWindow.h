#pragma once

namespace vimsel {

// The "A little about you" window, where the four questions can be
// answered again and turned into a starter plan. One window for the
// process: closing it hides it with what was typed.
class InterviewWindow {
public:
    virtual ~InterviewWindow() = default;
    // Makes the window on the first call; centres it and brings it to the
    // front, focused.
    virtual void open() = 0;
};

} // namespace vimsel
