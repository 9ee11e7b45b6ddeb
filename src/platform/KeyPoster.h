#pragma once

#include <QtGlobal>

namespace vimsel::platform {

// Synthetic key presses into whatever window has the keyboard focus. Our
// own presses are noted, so that the hotkey watch lets them pass.
class KeyPoster {
public:
    virtual ~KeyPoster() = default;
    // One press and release of the stored key code with exactly the stored
    // modifier flags held (bits of 0x1E0000); false when nothing could be
    // posted.
    virtual bool postKeystroke(qint64 code, quint64 flags) = 0;
};

} // namespace vimsel::platform
