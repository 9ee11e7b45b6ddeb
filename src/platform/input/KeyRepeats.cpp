/*
 * Sorts key events using two pieces of state: the set of keys that are down and at most one
 * release held back. The key of a held-back release stays in the set until a later event, `settle`
 * or the timeout confirms the release, so the two must change together.
 */
#include "platform/input/KeyRepeats.h"

#include "platform/KeyCodes.h"

namespace vimsel::platform {

bool KeyRepeats::isModifier(quint32 keycode)
{
    // Command, Shift, Caps Lock, Option, Control and fn, left and right.
    const std::optional<qint64> stored = KeyCodes::fromXkbKeycode(keycode);
    return stored && *stored >= 54 && *stored <= 63;
}

KeyRepeats::Step KeyRepeats::see(quint32 keycode, bool press, quint32 serverTime, double arrived)
{
    Step step;
    if (m_held) {
        const Held held = *std::exchange(m_held, std::nullopt);
        // The unsigned difference survives a clock wrap: 4294967290 to 4 is 10 ms, a repeat.
        if (press && keycode == held.keycode && serverTime - held.time <= pairGap) {
            step.meaning = Meaning::repeat;
            return step;
        }
        step.releaseFirst = true;
        // Without this a release at 1000 and a press at 1200 would find the key still down and
        // count as a repeat.
        m_down.remove(held.keycode);
    }
    if (isModifier(keycode)) {
        step.meaning = press ? Meaning::press : Meaning::release;
        return step;
    }
    if (!press) {
        m_held = Held{keycode, serverTime, arrived};
        step.meaning = Meaning::heldBack;
        return step;
    }
    if (m_down.contains(keycode)) {
        step.meaning = Meaning::repeat;
        return step;
    }
    m_down.insert(keycode);
    step.meaning = Meaning::press;
    return step;
}

bool KeyRepeats::settle()
{
    if (!m_held)
        return false;
    m_down.remove(m_held->keycode);
    m_held.reset();
    return true;
}

bool KeyRepeats::releaseDue(double now)
{
    if (!m_held || now - m_held->arrived < releaseWait)
        return false;
    m_down.remove(m_held->keycode);
    m_held.reset();
    return true;
}

std::optional<double> KeyRepeats::dueAt() const
{
    if (!m_held)
        return std::nullopt;
    return m_held->arrived + releaseWait;
}

} // namespace vimsel::platform
