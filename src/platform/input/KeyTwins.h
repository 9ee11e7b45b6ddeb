#pragma once

#include "platform/InputEvent.h"

#include <QtGlobal>

#include <deque>
#include <optional>

namespace vimsel::platform {

// The server sends a grabbed key or button twice: as a raw event to the
// watch (which names the device it came from) and as the grab's core event
// (which must be answered). Mostly both come in one read and are paired
// there; this pairs the rest. Either copy may come on its own in a later
// read (a frozen keyboard hands the grab its copy once it thaws, and while
// a grab of ours is active the watch is sent no raw events), so the copy
// handed on alone is kept here, with the source it was found to have, for
// its twin to find. One thread.
class KeyTwins {
public:
    struct Event {
        bool grabbed = false;
        bool button = false;
        bool press = false;
        unsigned int detail = 0;
        unsigned long time = 0;
    };

    // How many lone copies are kept; older ones are forgotten.
    static constexpr int kept = 32;
    // A lone copy is forgotten once an event this much later on the
    // server's clock has been seen: its twin comes within a read or two,
    // and the 32-bit clock comes back to its time after some 49 days.
    static constexpr quint32 forgottenAfterMs = 30000;

    // `event` was handed on without its twin, as coming from `source`.
    void handedOnAlone(const Event& event, InputEvent::Source source);
    // The source of `event`'s twin, when that was handed on alone before;
    // it is used up. Two alike copies are paired in the order they came.
    std::optional<InputEvent::Source> takeTwin(const Event& event);

private:
    // Drops the copies `time` is too far past, on the wrapping clock.
    void forgetBefore(unsigned long time);

    struct Lone {
        Event event;
        InputEvent::Source source;
    };
    std::deque<Lone> m_lone;
};

} // namespace vimsel::platform
