#pragma once

#include "platform/InputEvent.h"

#include <QList>
#include <QString>

#include <functional>

namespace vimsel::platform {

// The session-wide watch of keys and extra mouse buttons behind the hotkey
// monitor. It reports every event on its own thread, in order. Only grabbed
// combinations can be swallowed: their events are decided by `decide`
// (true swallows, false lets the event through) and reach no application
// until it answers; every other event only passes, through `observe`. A
// held key's repeats come as presses marked as repeats, with no release
// between them, whatever shape the desktop gives them.
class KeyWatch {
public:
    // A key (stored code) or an extra mouse button (stored number) held with
    // exactly the given generic modifiers (stored bits of 0x1E0000).
    struct Grab {
        enum class Kind { key, button };
        Kind kind = Kind::key;
        qint64 code = 0;
        quint64 modifiers = 0;
        bool operator==(const Grab&) const = default;
    };

    struct Callbacks {
        // Both are called on the watch's thread.
        std::function<void(const InputEvent&)> observe;
        std::function<bool(const InputEvent&)> decide;
    };

    virtual ~KeyWatch() = default;

    // Starts watching; false with errorString() when it cannot.
    virtual bool start(Callbacks callbacks) = 0;
    virtual bool isRunning() const = 0;
    // Why the watch could not start, in a sentence for the user.
    virtual QString errorString() const = 0;
    // After a failed start: false when no later start can succeed on this
    // desktop (a Wayland session, no display, no XInput 2).
    virtual bool canStartLater() const { return true; }

    // The combinations to grab; a combination another program already
    // holds is left out and named by takenGrabs(). Any thread.
    virtual void setGrabs(const QList<Grab>& grabs) = 0;
    virtual QList<Grab> takenGrabs() const = 0;
    // The grabs in force now.
    virtual QList<Grab> activeGrabs() const = 0;
    // While on, the whole keyboard is taken: no key reaches any
    // application, and every event arrives through `observe`.
    virtual void setKeyboardTaken(bool taken) = 0;
};

} // namespace vimsel::platform
