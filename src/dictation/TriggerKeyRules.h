#pragma once

#include "store/DictationEnums.h"

#include <QList>

namespace vimsel {

// What the hotkey monitor knows of each trigger key: the key codes whose
// modifier changes concern it, the flags that mean it is held, its command
// modifier, and whether its press is deferred (the right-hand keys also
// serve ordinary shortcuts).
struct TriggerKeyRule {
    QList<qint64> codes;
    // Every bit must be set while the trigger is held.
    quint64 heldFlags = 0;
    quint64 commandModifier = 0;
    // The generic modifier the key itself sets (none for fn).
    quint64 ownModifier = 0;
    bool deferred = false;
    // The key whose modifier change lets go of the trigger when events were
    // lost.
    qint64 releaseKey = 0;

    static const TriggerKeyRule& of(TriggerKey key);
    bool isHeld(quint64 flags) const { return (flags & heldFlags) == heldFlags; }
};

// The trigger that really is pressed for `key` here: the fn key never
// reaches the X server, so a stored fn or fn-Control trigger is worked by
// the key that stands in for fn.
TriggerKey reachableTrigger(TriggerKey key);

// The triggers in use, each made reachable, without repeats, in order.
QList<TriggerKey> reachableTriggers(const QList<TriggerKey>& keys);

} // namespace vimsel
