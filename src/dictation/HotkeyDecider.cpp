#include "dictation/HotkeyDecider.h"

#include "dictation/TriggerKeyRules.h"
#include "store/DiagnosticLog.h"
#include "store/EnumCoding.h"
#include "kit/KeyNames.h"

#include <QStringList>

namespace vimsel {

namespace {

constexpr qint64 keyV = 9;
constexpr qint64 keyEscape = 53;
constexpr qint64 keySpace = 49;
constexpr int flagLogLimit = 40;
constexpr double lostLogInterval = 10;

bool isPress(const platform::InputEvent& event)
{
    using Type = platform::InputEvent::Type;
    switch (event.type) {
    case Type::keyDown:
    case Type::otherMouseDown:
        return true;
    case Type::flagsChanged: {
        const auto flag = modifierDeviceFlags().constFind(event.code);
        return flag != modifierDeviceFlags().constEnd() && (event.flags & *flag);
    }
    case Type::keyUp:
    case Type::otherMouseUp:
        break;
    }
    return false;
}

} // namespace

HotkeyDecider::HotkeyDecider(HotkeyMonitor& config, HotkeyClock& clock)
    : m_config(config)
    , m_clock(clock)
{
    m_heldSince = m_downAt = clock.now();
}

HotkeyDecider::~HotkeyDecider()
{
    cancelWork(m_pendingDouble);
    cancelWork(m_pendingChord);
    cancelWork(m_pendingCaptureFinish);
}

QList<TriggerKey> HotkeyDecider::triggers() const
{
    return reachableTriggers(m_config.triggers);
}

void HotkeyDecider::emitCall(std::function<void()> call)
{
    if (m_deferred)
        m_deferred->push_back(std::move(call));
    else
        call();
}

void HotkeyDecider::emitEvent(const HotkeyMonitor::Event& event)
{
    if (HotkeyMonitor::Handler handler = m_config.handler)
        emitCall([handler, event] { handler(event); });
}

void HotkeyDecider::cancelWork(quint64& id)
{
    if (id)
        m_clock.cancel(std::exchange(id, 0));
}

bool HotkeyDecider::isActive() const
{
    return m_config.isActive && m_config.isActive();
}

std::vector<std::function<void()>> HotkeyDecider::takeDeferred()
{
    std::vector<std::function<void()>> calls = m_deferred ? std::move(*m_deferred) : std::vector<std::function<void()>>{};
    m_deferred.reset();
    return calls;
}

HotkeyDecider::Hold HotkeyDecider::saveHold() const
{
    return {m_triggerDown, m_activeTrigger, m_downAt, m_heldShortcut, m_heldSince, m_config.capture};
}

void HotkeyDecider::restoreHold(const Hold& hold)
{
    m_triggerDown = hold.triggerDown;
    m_activeTrigger = hold.activeTrigger;
    m_downAt = hold.downAt;
    m_heldShortcut = hold.heldShortcut;
    m_heldSince = hold.heldSince;
    m_config.capture = hold.capture;
}

HotkeyDecision HotkeyDecider::process(const Event& event)
{
    if (event.source == Event::Source::ours)
        return HotkeyDecision::pass;
    m_lastFlags = event.flags;
    // A held key acts once: its repeats go where its press went, and set
    // nothing off.
    if (event.type == Type::keyDown && event.isRepeat)
        return m_swallowKeyUp.contains(event.code) ? HotkeyDecision::swallow : HotkeyDecision::pass;
    const quint64 modifiers = event.flags & modifierFlag::mask;
    if (m_config.capture)
        return captureEvent(event, modifiers);
    if (const std::optional<HotkeyDecision> decision = matchShortcuts(event, modifiers))
        return *decision;
    return processTriggers(event, modifiers);
}

HotkeyDecision HotkeyDecider::processTriggers(const Event& event, quint64 modifiers)
{
    switch (event.type) {
    case Type::keyDown:
        if (!m_triggerDown) {
            if (event.code == keyV) {
                if (modifiers != (modifierFlag::control | modifierFlag::command))
                    return HotkeyDecision::pass;
                emitEvent(HotkeyMonitor::Event::of(HotkeyMonitor::Event::Kind::pasteLast));
                m_swallowKeyUp.insert(keyV);
                return HotkeyDecision::swallow;
            }
            if (event.code == keyEscape && isActive()) {
                emitEvent(HotkeyMonitor::Event::of(HotkeyMonitor::Event::Kind::cancel));
                m_swallowKeyUp.insert(keyEscape);
                return HotkeyDecision::swallow;
            }
            return HotkeyDecision::pass;
        }
        if (event.code == keySpace && isActive()) {
            emitEvent(HotkeyMonitor::Event::of(HotkeyMonitor::Event::Kind::lockHandsFree));
            m_swallowKeyUp.insert(keySpace);
            return HotkeyDecision::swallow;
        }
        emitEvent(HotkeyMonitor::Event::of(HotkeyMonitor::Event::Kind::otherKeyWhileHeld));
        return HotkeyDecision::pass;
    case Type::keyUp:
        return m_swallowKeyUp.remove(event.code) ? HotkeyDecision::swallow : HotkeyDecision::pass;
    case Type::otherMouseDown:
        return HotkeyDecision::pass;
    case Type::otherMouseUp:
        // The release of a button whose press was swallowed (a recorded
        // shortcut) never reaches the application alone.
        return m_swallowMouseUp.remove(event.code) ? HotkeyDecision::swallow : HotkeyDecision::pass;
    case Type::flagsChanged:
        trackFlags(event);
        break;
    }
    return HotkeyDecision::pass;
}

void HotkeyDecider::trackFlags(const Event& event)
{
    const QList<TriggerKey> inUse = triggers();
    if (m_loggedFlagEvents < flagLogLimit) {
        ++m_loggedFlagEvents;
        QStringList names;
        for (TriggerKey key : inUse)
            names.append(QLatin1Char('"') + rawValue(key) + QLatin1Char('"'));
        diagnosticLog(QStringLiteral("flagsChanged keyCode=%1 flags=0x%2 triggers=[%3]")
                          .arg(event.code)
                          .arg(event.flags, 0, 16)
                          .arg(names.join(QStringLiteral(", "))));
    }
    QList<TriggerKey> concerned;
    for (TriggerKey key : inUse) {
        if (TriggerKeyRule::of(key).codes.contains(event.code))
            concerned.append(key);
    }
    if (!concerned.isEmpty()) {
        if (m_triggerDown) {
            if (m_activeTrigger && concerned.contains(*m_activeTrigger)
                && !TriggerKeyRule::of(*m_activeTrigger).isHeld(event.flags)) {
                m_triggerDown = false;
                m_activeTrigger.reset();
                emitEvent(HotkeyMonitor::Event::triggerUp(event.time - m_downAt));
            }
            return;
        }
        for (TriggerKey key : concerned) {
            const TriggerKeyRule& rule = TriggerKeyRule::of(key);
            if (!rule.isHeld(event.flags))
                continue;
            m_triggerDown = true;
            m_activeTrigger = key;
            m_downAt = event.time;
            emitEvent(HotkeyMonitor::Event::triggerDown((event.flags & rule.commandModifier) != 0, rule.deferred));
            return;
        }
        return;
    }
    if (m_triggerDown && m_activeTrigger && (event.flags & TriggerKeyRule::of(*m_activeTrigger).commandModifier))
        emitEvent(HotkeyMonitor::Event::of(HotkeyMonitor::Event::Kind::commandModifierPressed));
}

void HotkeyDecider::recover(double at, const Event* event)
{
    const bool press = !event || isPress(*event);
    if (event)
        m_lastFlags = event->flags;

    if (!m_lastLostLog || at - *m_lastLostLog > lostLogInterval) {
        m_lastLostLog = at;
        QString line = QStringLiteral("hotkey: the app was busy, key events passed through untouched");
        if (m_triggerDown || m_heldShortcut)
            line += QStringLiteral("; letting go of the held key");
        diagnosticLog(line);
    }

    if (!event) {
        m_swallowKeyUp.clear();
        m_swallowMouseUp.clear();
    } else if (event->type == Type::otherMouseDown || event->type == Type::otherMouseUp) {
        m_swallowMouseUp.remove(event->code);
    } else if (event->type == Type::keyDown || event->type == Type::keyUp) {
        m_swallowKeyUp.remove(event->code);
    }

    m_modifierDown.reset();
    m_lastTap.reset();
    m_tapCount = 0;
    cancelWork(m_pendingDouble);
    cancelWork(m_pendingChord);
    cancelWork(m_pendingCaptureFinish);
    m_chordDown.reset();
    m_pendingModifierCapture.reset();
    m_captureChord = 0;
    m_captureTaps = 0;
    m_chordSpoiled = (m_lastFlags & 0xFFFF0000) != 0;

    if (m_triggerDown && m_activeTrigger) {
        const bool ownRelease = event && event->type == Type::flagsChanged
                                && event->code == TriggerKeyRule::of(*m_activeTrigger).releaseKey;
        if (press || ownRelease) {
            m_triggerDown = false;
            m_activeTrigger.reset();
            emitEvent(press ? HotkeyMonitor::Event::of(HotkeyMonitor::Event::Kind::otherKeyWhileHeld)
                            : HotkeyMonitor::Event::triggerUp(at - m_downAt));
        }
    }

    if (m_heldShortcut) {
        if (press) {
            cancelHeld(*m_heldShortcut);
        } else if (releasesHeld(*event)) {
            if (at - m_heldSince < 0.35)
                cancelHeld(*m_heldShortcut);
            else
                releaseHeld(at);
        }
    }
}

bool HotkeyDecider::releasesHeld(const Event& event) const
{
    using Kind = ShortcutTrigger::Kind;
    const ShortcutTrigger& trigger = m_heldShortcut->trigger;
    switch (trigger.kind) {
    case Kind::key:
        return event.type == Type::keyUp && event.code == trigger.code;
    case Kind::modifier:
        return event.type == Type::flagsChanged && event.code == trigger.code;
    case Kind::mouse:
        return event.type == Type::otherMouseUp && event.code == trigger.code;
    case Kind::chord: {
        if (event.type != Type::flagsChanged || event.code < 54 || event.code > 63 || event.code == 57)
            return false;
        quint64 modifier = 0x800000;
        switch (event.code) {
        case 54:
        case 55:
            modifier = modifierFlag::command;
            break;
        case 56:
        case 60:
            modifier = modifierFlag::shift;
            break;
        case 58:
        case 61:
            modifier = modifierFlag::option;
            break;
        case 59:
        case 62:
            modifier = modifierFlag::control;
            break;
        default:
            break;
        }
        return (trigger.modifiers & modifier) != 0;
    }
    case Kind::doubleTap:
    case Kind::tripleTap:
        break;
    }
    return false;
}

} // namespace vimsel
