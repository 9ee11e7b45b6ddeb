#pragma once

#include "store/DictationEnums.h"
#include "store/Shortcut.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace vimsel {

// The keyboard and mouse watch that turns held triggers and the user's
// shortcuts into calls on the main thread. The application delegate sets
// the fields; the monitor reads them.
class HotkeyMonitor {
public:
    struct Event {
        enum class Kind {
            triggerDown, // with `command` and `deferred`
            triggerUp,   // with `heldFor`
            commandModifierPressed,
            lockHandsFree,
            otherKeyWhileHeld,
            cancel,
            pasteLast,
        };
        Kind kind = Kind::cancel;
        bool command = false;
        bool deferred = false;
        double heldFor = 0;

        static Event triggerDown(bool command, bool deferred) { return {Kind::triggerDown, command, deferred, 0}; }
        static Event triggerUp(double heldFor) { return {Kind::triggerUp, false, false, heldFor}; }
        static Event of(Kind kind) { return {kind, false, false, 0}; }
        bool operator==(const Event&) const = default;
    };

    using Handler = std::function<void(const Event&)>;
    using ShortcutHandler = std::function<void(ShortcutAction, bool pressed, double heldFor)>;
    using ShortcutCancel = std::function<void(ShortcutAction)>;
    using Capture = std::function<void(const std::optional<ShortcutTrigger>&)>;

    virtual ~HotkeyMonitor() = default;

    QList<TriggerKey> triggers{TriggerKey::fnControl};
    Handler handler;
    QList<Shortcut> shortcuts;
    ShortcutHandler shortcutHandler;
    ShortcutCancel shortcutCancel;
    // While set, the next trigger goes to it instead of any shortcut.
    Capture capture;
    // Asked before the monitor claims the Escape key.
    std::function<bool()> isActive;
    // Called on the key watch's thread the moment the held trigger goes up,
    // when the main thread has handled every earlier event (so `handler`
    // gets a triggerUp for it next), before the main thread hears of it.
    // It must not wait for the main thread. Read at start() and refresh().
    std::function<void()> triggerReleased;

    // Installs the event tap once; true when it runs (also when it already ran).
    virtual bool start() = 0;
    // Whether the tap is installed now.
    virtual bool tapInstalled() const = 0;
    // Follows, at once, a change of the fields above or of what `isActive`
    // answers: the keys it claims are taken or let go. The owner calls it
    // after each such change; nothing is polled.
    virtual void refresh() {}
    // Why the tap could not start, in a sentence for the user (no X11
    // session, an X error); empty when it runs or no reason is known.
    virtual QString startError() const { return {}; }
    // After a failed start: false when no later start can succeed on this
    // desktop (a Wayland session), so that none is tried.
    virtual bool canStartLater() const { return true; }
    // The trigger keys as the user really presses them here (a trigger the
    // desktop cannot report is worked by its stand-in).
    virtual QList<TriggerKey> triggersInUse() const { return triggers; }
};

} // namespace vimsel
