#pragma once

#include <QSet>
#include <QtGlobal>

#include <optional>

namespace vimsel::platform {

// Tells a held key's repeats from new presses in one reader's stream of X
// key events, by the server's own times. A server repeats a held key as
// more presses with no release between them, or, where it passes on
// another server's repeats (a nested server, VNC, a remote desktop), as a
// release and a press at about the same server time; a person's quickest
// taps of one key come much further apart. So a release is held back until
// what follows tells: a press of the same key within `pairGap` makes the
// two one repeat (the release is dropped), anything else, or `releaseWait`
// with nothing, makes it a release. Modifier keys, which never repeat, are
// never held back. Every key event goes through `see`, in the server's
// order; one thread.
class KeyRepeats {
public:
    // At most this many ms of server time between a passed-on repeat's
    // release and its press.
    static constexpr quint32 pairGap = 20;
    // How long, in seconds of the reader's clock, a release waits for a
    // press that makes it a repeat.
    static constexpr double releaseWait = 0.05;

    enum class Meaning {
        press,
        // A press of a key that is held down.
        repeat,
        release,
        // A release that waits for what follows.
        heldBack,
    };
    struct Step {
        // The release held back before this event was a real one: it is
        // handed on first.
        bool releaseFirst = false;
        Meaning meaning = Meaning::press;
    };

    // A key event (an X keycode) stamped `serverTime` (ms), read at
    // `arrived`. A release held back before it is settled either way.
    Step see(quint32 keycode, bool press, quint32 serverTime, double arrived);
    // Another input event (a button) settles a release held back: true
    // when there was one, a real release, to be handed on first.
    bool settle();
    // True, once, when the release held back has waited its time by `now`:
    // it is a real one.
    bool releaseDue(double now);
    // When the release held back falls due; none without one.
    std::optional<double> dueAt() const;
    // Whether the key never repeats (a modifier key).
    static bool isModifier(quint32 keycode);

private:
    struct Held {
        quint32 keycode;
        quint32 time;
        double arrived;
    };

    QSet<quint32> m_down;
    std::optional<Held> m_held;
};

} // namespace vimsel::platform
