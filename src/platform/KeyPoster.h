#pragma once

#include <QCoroTask>
#include <QPoint>
#include <QString>
#include <QtGlobal>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>

namespace vimsel::platform {

// Synthetic keys and pointer events into the desktop (whatever window has
// the keyboard focus, or is under the point). Our own events are noted, so
// that the hotkey watch and the take-over watch let them pass. Keys never
// go out while the user holds another key (a chord of ours among them,
// whose grab would take our keys): the poster waits for it to be let go.
// Nor under modifiers the user still holds: it then waits a moment for
// them too, else lifts them for the keys and puts them back after.
class KeyPoster {
public:
    // Set by the owner of a typing run to stop it between characters.
    using Halt = std::shared_ptr<std::atomic<bool>>;

    virtual ~KeyPoster() = default;
    // At most this long for a key the user holds to be let go...
    static constexpr std::chrono::milliseconds keyWait{5000};
    // ...and then for the user's modifiers.
    static constexpr std::chrono::milliseconds modifierWait{300};

    // One press and release of the stored key code with exactly the stored
    // modifier flags held (bits of 0x1E0000); false when nothing could be
    // posted.
    virtual QCoro::Task<bool> postKeystroke(qint64 code, quint64 flags) = 0;

    // The pointer to a global point (pixels, top-left origin).
    virtual bool movePointer(QPoint at)
    {
        (void)at;
        return false;
    }
    // The same move, left out of the ledger of what we posted: watchers
    // take it for the user's own.
    virtual bool movePointerAsUser(QPoint at) { return movePointer(at); }
    // A move to the point, then `count` press-release pairs of X button
    // 1 (left) or 3 (right).
    virtual bool click(QPoint at, int button, int count)
    {
        (void)at;
        (void)button;
        (void)count;
        return false;
    }
    // `clicks` turns of the wheel (buttons 4 up, 5 down), after a move to
    // the point when one is given.
    virtual bool scroll(std::optional<QPoint> at, bool up, int clicks)
    {
        (void)at;
        (void)up;
        (void)clicks;
        return false;
    }
    // Types the text into the focused window, off the calling thread:
    // chunks of 16 UTF-16 units (pairs kept whole) 8 ms apart. Ends early,
    // between characters, once `halt` is set. False when nothing could be
    // typed.
    virtual QCoro::Task<bool> typeText(QString text, Halt halt)
    {
        (void)text;
        (void)halt;
        co_return false;
    }
};

} // namespace vimsel::platform
