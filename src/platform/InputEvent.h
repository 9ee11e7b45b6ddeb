#pragma once

#include <QtGlobal>

namespace vimsel::platform {

// One keyboard or extra-mouse-button event of the session, in stored key
// codes and modifier flags (see KeyCodes.h). Types keep their stored
// numbers.
struct InputEvent {
    enum class Type { keyDown = 10, keyUp = 11, flagsChanged = 12, otherMouseDown = 25, otherMouseUp = 26 };
    enum class Source {
        hardware,
        // Posted by this process (matched in the ledger of posted keys).
        ours,
        // Posted by another program through the synthetic-input device.
        otherProcess,
    };

    Type type = Type::keyDown;
    // The stored key code; for mouse events the stored button number.
    qint64 code = 0;
    // Device and generic modifier flags after the event.
    quint64 flags = 0;
    // Seconds on the steady clock of this process, from the event's own
    // server time.
    double time = 0;
    Source source = Source::hardware;
    // An automatic repeat of a held key.
    bool isRepeat = false;
};

} // namespace vimsel::platform
