#pragma once

namespace vimsel::platform {

// What the desktop lets the hotkey tap and synthetic input do. On Linux the
// tap needs an X server with XInput2 (to watch keys) and XTest (to post
// them); nothing is granted per application, so none of the checks asks
// the user anything.
class InputAccess {
public:
    virtual ~InputAccess() = default;
    // Keys can be watched: the hotkey tap can run.
    virtual bool trusted() = 0;
    virtual bool canListen() = 0;
    virtual bool canPost() = 0;
    virtual bool canCaptureScreen() = 0;
    // Shows the desktop's own permission prompt where it has one.
    virtual void prompt() = 0;
};

} // namespace vimsel::platform
