// The custom shortcuts and modifier gestures of HotkeyDecider.

#include "dictation/HotkeyDecider.h"

#include "kit/KeyNames.h"

namespace vimsel {

namespace {

// All times are in seconds. A modifier press held this long or longer is no tap, and taps of one
// key are counted together while less than tapGap passes between their releases.
constexpr double tapLongest = 0.3;
constexpr double tapGap = 0.4;
// Slightly longer than tapGap, so a third press that comes within the gap still finds the double
// tap waiting and can call it off.
constexpr double tripleWait = 0.42;
constexpr double chordDelay = 0.15;
// Counted from the moment the chord went down, so the chordDelay before the press is reported is
// part of it.
constexpr double chordShortest = 0.35;
// Shift, Control, Option, Command and fn.
constexpr quint64 chordMask = 0x9E0000;

using Kind = ShortcutTrigger::Kind;

} // namespace

// The first match in list order wins, and without `modifiers` the trigger's own modifiers are not
// compared. The pointer leads into the configured list, so a caller that needs the shortcut later
// copies it or its fields.
const Shortcut* HotkeyDecider::findShortcut(Kind kind, qint64 code, std::optional<quint64> modifiers) const
{
    for (const Shortcut& shortcut : m_config.shortcuts) {
        if (shortcut.trigger.kind == kind && shortcut.trigger.code == code
            && (!modifiers || shortcut.trigger.modifiers == *modifiers))
            return &shortcut;
    }
    return nullptr;
}

// Reports the start of an action. Only a hold action is remembered as held, so any other action
// gets this one call and no release.
void HotkeyDecider::press(const Shortcut& shortcut, double at)
{
    if (isHold(shortcut.action)) {
        m_heldShortcut = shortcut;
        m_heldSince = at;
    }
    // The handler is captured by value because emitCall may collect the call and make it later.
    if (HotkeyMonitor::ShortcutHandler handler = m_config.shortcutHandler)
        emitCall([handler, action = shortcut.action] { handler(action, true, 0); });
}

// Ends the held shortcut and reports how long it was held, not below zero if the times run
// backwards. The action is copied first, as the reset destroys the shortcut, and the held state is
// cleared before the handler can run.
void HotkeyDecider::releaseHeld(double at)
{
    if (!m_heldShortcut)
        return;
    const ShortcutAction action = m_heldShortcut->action;
    const double heldFor = std::max(0.0, at - m_heldSince);
    m_heldShortcut.reset();
    if (HotkeyMonitor::ShortcutHandler handler = m_config.shortcutHandler)
        emitCall([handler, action, heldFor] { handler(action, false, heldFor); });
}

// Drops the hold without a normal release, and only if this very shortcut is the held one. Without
// a cancel callback the handler gets a release with a held time of 0.
void HotkeyDecider::cancelHeld(const Shortcut& shortcut)
{
    if (!m_heldShortcut || m_heldShortcut->id != shortcut.id)
        return;
    const ShortcutAction action = m_heldShortcut->action;
    m_heldShortcut.reset();
    if (HotkeyMonitor::ShortcutCancel cancel = m_config.shortcutCancel)
        emitCall([cancel, action] { cancel(action); });
    else if (HotkeyMonitor::ShortcutHandler handler = m_config.shortcutHandler)
        emitCall([handler, action] { handler(action, false, 0); });
}

// An empty result means that no shortcut claimed the event and the caller goes on with it. Keys
// and mouse buttons that match are swallowed, while modifier changes are passed even when they
// trigger something.
std::optional<HotkeyDecision> HotkeyDecider::matchShortcuts(const Event& event, quint64 modifiers)
{
    if (m_config.shortcuts.isEmpty())
        return std::nullopt;
    switch (event.type) {
    case Type::keyDown: {
        // A key pressed while a modifier is down makes that modifier part of a combination, so its
        // release must not count as a tap.
        if (m_modifierDown)
            m_modifierDown->clean = false;
        m_lastTap.reset();
        spoilChord();
        // A repeated key down of the held shortcut is swallowed without a second press. Modifiers
        // are not compared, so changing them during the hold lets no repeats through.
        if (m_heldShortcut && m_heldShortcut->trigger.kind == Kind::key && m_heldShortcut->trigger.code == event.code)
            return HotkeyDecision::swallow;
        const Shortcut* shortcut = findShortcut(Kind::key, event.code, modifiers);
        if (!shortcut)
            return std::nullopt;
        // The key up belongs to the shortcut as well. For a hold action the key-up case below
        // takes the code out again.
        m_swallowKeyUp.insert(event.code);
        press(*shortcut, event.time);
        return HotkeyDecision::swallow;
    }
    case Type::keyUp:
        // Matched by key code alone, so the hold also ends when the modifiers were let go before
        // the key.
        if (m_heldShortcut && m_heldShortcut->trigger.kind == Kind::key && m_heldShortcut->trigger.code == event.code) {
            releaseHeld(event.time);
            m_swallowKeyUp.remove(event.code);
            return HotkeyDecision::swallow;
        }
        return std::nullopt;
    case Type::flagsChanged: {
        // Chords come first: a chord does not start while a shortcut is held, and the
        // single-modifier step below may set one.
        trackChord(event.flags, event.time);
        if (const auto gesture = trackTaps(event)) {
            fireGesture(gesture->first, gesture->second, event.code, event.time);
            return HotkeyDecision::pass;
        }
        const Shortcut* shortcut = findShortcut(Kind::modifier, event.code);
        if (!shortcut)
            return std::nullopt;
        // The trigger's modifiers serve here as the key's own flag: present in the event means
        // pressed, absent means released.
        if (event.flags & shortcut->trigger.modifiers) {
            if (!m_heldShortcut)
                press(*shortcut, event.time);
        } else if (m_heldShortcut && m_heldShortcut->id == shortcut->id) {
            releaseHeld(event.time);
        }
        return HotkeyDecision::pass;
    }
    case Type::otherMouseDown: {
        const Shortcut* shortcut = findShortcut(Kind::mouse, event.code, modifiers);
        if (!shortcut)
            return std::nullopt;
        m_swallowMouseUp.insert(event.code);
        press(*shortcut, event.time);
        return HotkeyDecision::swallow;
    }
    case Type::otherMouseUp:
        // The set, not the held shortcut, decides, so the button up is swallowed for actions
        // without a hold too, and passes when its button down passed.
        if (!m_swallowMouseUp.remove(event.code))
            return std::nullopt;
        if (m_heldShortcut && m_heldShortcut->trigger.kind == Kind::mouse && m_heldShortcut->trigger.code == event.code)
            releaseHeld(event.time);
        return HotkeyDecision::swallow;
    }
    return std::nullopt;
}

// Another key joined the chord, so it was part of a longer combination. If the delayed press is
// still waiting, cancelling it is enough as nothing was reported yet; otherwise a hold already
// begun is cancelled.
void HotkeyDecider::spoilChord()
{
    if (!m_chordDown)
        return;
    const Shortcut chord = m_chordDown->shortcut;
    m_chordDown.reset();
    m_chordSpoiled = true;
    if (m_pendingChord)
        cancelWork(m_pendingChord);
    else
        cancelHeld(chord);
}

// Follows the set of modifiers held down. With a chord of Control and Option, Control alone
// matches nothing, adding Option starts the chord, and letting Option go ends it. Control, still
// down, then marks the state as spoiled, so no new chord starts until every modifier is up.
void HotkeyDecider::trackChord(quint64 flags, double at)
{
    const quint64 mods = flags & chordMask;
    if (m_chordSpoiled) {
        if (mods == 0)
            m_chordSpoiled = false;
        return;
    }
    if (!m_chordDown) {
        if (mods == 0 || m_triggerDown || m_heldShortcut)
            return;
        const Shortcut* chord = nullptr;
        for (const Shortcut& shortcut : m_config.shortcuts) {
            if (shortcut.trigger.kind == Kind::chord && shortcut.trigger.modifiers == mods) {
                chord = &shortcut;
                break;
            }
        }
        if (!chord)
            return;
        m_chordDown = ChordDown{*chord, at};
        if (isHold(chord->action)) {
            // The timer keeps the id and compares it again, since the chord may have ended or been
            // replaced by the time it runs.
            const QUuid id = chord->id;
            m_pendingChord = m_clock.schedule(chordDelay, [this, id] {
                m_pendingChord = 0;
                // The press is dated back to the chord's start: down at 10.0, reported at 10.15
                // and released at 10.5 gives a held time of 0.5.
                if (m_chordDown && m_chordDown->shortcut.id == id)
                    press(m_chordDown->shortcut, m_chordDown->at);
            });
        }
        return;
    }
    const ChordDown down = *m_chordDown;
    if (mods == down.shortcut.trigger.modifiers)
        return;
    m_chordDown.reset();
    const bool wasWaiting = m_pendingChord != 0;
    cancelWork(m_pendingChord);
    // All the chord's modifiers are still down and another was added, so it became a different
    // combination: a hold is cancelled and a one-shot action does not run.
    if ((mods & down.shortcut.trigger.modifiers) == down.shortcut.trigger.modifiers) {
        cancelHeld(down.shortcut);
    } else if (isHold(down.shortcut.action)) {
        // With the chord down at 5.0, a release at 5.3 is too short and cancels, while one at 5.4
        // is a normal release after 0.4.
        if (wasWaiting || at - down.at < chordShortest)
            cancelHeld(down.shortcut);
        else if (m_heldShortcut && m_heldShortcut->id == down.shortcut.id)
            releaseHeld(at);
    } else {
        // A one-shot chord acts on release, because only then is it known that no key or further
        // modifier joined.
        press(down.shortcut, at);
    }
    if (mods != 0)
        m_chordSpoiled = true;
}

// Counts clean, short presses of one modifier key, told from its twin on the other side by its
// device flag. A press only notes its start; the release decides whether it was a tap and whether
// a gesture is complete.
std::optional<std::pair<Kind, ShortcutAction>> HotkeyDecider::trackTaps(const Event& event)
{
    const auto flag = modifierDeviceFlags().constFind(event.code);
    if (flag == modifierDeviceFlags().constEnd())
        return std::nullopt;
    const double at = event.time;
    const bool recentTap = m_lastTap && m_lastTap->code == event.code && at - m_lastTap->at < tapGap;
    if (event.flags & *flag) {
        m_modifierDown = ModifierDown{event.code, at, true};
        // A third press has begun in time, so the waiting double tap must not fire under it.
        if (m_tapCount == 2 && recentTap)
            cancelWork(m_pendingDouble);
        return std::nullopt;
    }
    if (!m_modifierDown || m_modifierDown->code != event.code || !m_modifierDown->clean
        || at - m_modifierDown->at >= tapLongest) {
        m_modifierDown.reset();
        m_tapCount = 0;
        return std::nullopt;
    }
    m_modifierDown.reset();
    m_tapCount = recentTap ? m_tapCount + 1 : 1;
    m_lastTap = Tap{event.code, at};

    const Shortcut* doubleTap = findShortcut(Kind::doubleTap, event.code);
    const Shortcut* tripleTap = findShortcut(Kind::tripleTap, event.code);
    if (tripleTap) {
        if (m_tapCount >= 3) {
            cancelWork(m_pendingDouble);
            m_tapCount = 0;
            m_lastTap.reset();
            return std::pair{Kind::tripleTap, tripleTap->action};
        }
        // Both gestures are set for this key, so the double tap waits for a possible third. After
        // a second release at 2.0 it fires at 2.42, unless a press at 2.3 cancels it.
        if (m_tapCount == 2 && doubleTap) {
            cancelWork(m_pendingDouble);
            const ShortcutAction action = doubleTap->action;
            const qint64 code = event.code;
            m_pendingDouble = m_clock.schedule(tripleWait, [this, action, code] {
                m_pendingDouble = 0;
                if (m_tapCount != 2)
                    return;
                m_tapCount = 0;
                m_lastTap.reset();
                fireGesture(Kind::doubleTap, action, code, m_clock.now());
            });
        }
        return std::nullopt;
    }
    // With no triple tap on this key there is nothing to wait for, so the double tap fires on the
    // second release.
    if (m_tapCount == 2 && doubleTap) {
        m_tapCount = 0;
        m_lastTap.reset();
        return std::pair{Kind::doubleTap, doubleTap->action};
    }
    return std::nullopt;
}

// A tap gesture has no release of its own, so a hold action works as a switch: the first gesture
// starts it and the same gesture again ends it. While another shortcut is held the gesture is
// ignored.
void HotkeyDecider::fireGesture(Kind kind, ShortcutAction action, qint64 code, double at)
{
    if (m_heldShortcut && m_heldShortcut->trigger.kind == kind && m_heldShortcut->action == action) {
        releaseHeld(at);
        return;
    }
    if (m_heldShortcut)
        return;
    Shortcut gesture;
    gesture.action = action;
    gesture.trigger = ShortcutTrigger{kind, code, 0};
    press(gesture, at);
}

} // namespace vimsel
