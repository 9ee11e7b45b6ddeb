#include "dictation/TriggerKeyRules.h"

#include "platform/KeyCodes.h"
#include "kit/KeyNames.h"

namespace vimsel {

const TriggerKeyRule& TriggerKeyRule::of(TriggerKey key)
{
    using namespace modifierKey;
    static const TriggerKeyRule fnRule{{function}, 0x800000, modifierFlag::control, 0, false, function};
    static const TriggerKeyRule fnControlRule{
        {leftControl, rightControl, function}, 0x800000 | modifierFlag::control, modifierFlag::command,
        modifierFlag::control, false, leftControl};
    static const TriggerKeyRule rightOptionRule{{rightOption}, 0x40, modifierFlag::control, modifierFlag::option, true,
                                                 rightOption};
    static const TriggerKeyRule rightCommandRule{{rightCommand}, 0x10, modifierFlag::control, modifierFlag::command, true,
                                                  rightCommand};
    static const TriggerKeyRule rightControlRule{{rightControl}, 0x2000, modifierFlag::option, modifierFlag::control, true,
                                                  rightControl};
    switch (key) {
    case TriggerKey::fn:
        return fnRule;
    case TriggerKey::fnControl:
        return fnControlRule;
    case TriggerKey::rightOption:
        return rightOptionRule;
    case TriggerKey::rightCommand:
        return rightCommandRule;
    case TriggerKey::rightControl:
        break;
    }
    return rightControlRule;
}

TriggerKey reachableTrigger(TriggerKey key)
{
    if (!usesFnKey(key))
        return key;
    for (TriggerKey candidate : {TriggerKey::rightOption, TriggerKey::rightCommand, TriggerKey::rightControl}) {
        if (TriggerKeyRule::of(candidate).releaseKey == platform::KeyCodes::standIn(modifierKey::function))
            return candidate;
    }
    return key;
}

QList<TriggerKey> reachableTriggers(const QList<TriggerKey>& keys)
{
    QList<TriggerKey> out;
    for (TriggerKey key : keys) {
        const TriggerKey reachable = reachableTrigger(key);
        if (!out.contains(reachable))
            out.append(reachable);
    }
    return out;
}

} // namespace vimsel
