#pragma once

#include "platform/InputAccess.h"

#include <optional>

namespace vimsel::platform {

// Reads the X server named by $DISPLAY once: XInput2 for watching keys,
// XTest for posting them. Without an X server every answer is false.
class X11InputAccess : public InputAccess {
public:
    bool trusted() override;
    bool canListen() override;
    bool canPost() override;
    bool canCaptureScreen() override;
    void prompt() override {}

private:
    struct Extensions {
        bool display = false;
        bool xinput2 = false;
        bool xtest = false;
    };
    const Extensions& extensions();

    std::optional<Extensions> m_extensions;
};

} // namespace vimsel::platform
