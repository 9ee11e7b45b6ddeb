// Capture mode of HotkeyDecider: the next trigger the user performs goes to
// the shortcut recorder.

#include "dictation/HotkeyDecider.h"

#include "kit/KeyNames.h"

#include <bit>

namespace vimsel {

namespace {

constexpr double modifierSettle = 0.4;
constexpr double doubleSettle = 0.45;
constexpr qint64 keyEscape = 53;

using Kind = ShortcutTrigger::Kind;

} // namespace

void HotkeyDecider::finishCapture(std::optional<Kind> kind, qint64 code, quint64 modifiers)
{
    HotkeyMonitor::Capture capture = std::exchange(m_config.capture, nullptr);
    m_pendingModifierCapture.reset();
    m_captureChord = 0;
    if (!capture)
        return;
    std::optional<ShortcutTrigger> trigger;
    if (kind)
        trigger = ShortcutTrigger{*kind, code, modifiers};
    emitCall([capture, trigger] { capture(trigger); });
}

HotkeyDecision HotkeyDecider::captureEvent(const Event& event, quint64 modifiers)
{
    switch (event.type) {
    case Type::keyDown:
        m_pendingModifierCapture.reset();
        m_captureChord = 0;
        if (event.code == keyEscape && modifiers == 0)
            finishCapture(std::nullopt);
        else
            finishCapture(Kind::key, event.code, modifiers);
        m_swallowKeyUp.insert(event.code);
        return HotkeyDecision::swallow;
    case Type::keyUp:
        return m_swallowKeyUp.remove(event.code) ? HotkeyDecision::swallow : HotkeyDecision::pass;
    case Type::flagsChanged: {
        const auto found = modifierDeviceFlags().constFind(event.code);
        if (found == modifierDeviceFlags().constEnd())
            return HotkeyDecision::pass;
        const quint64 flag = *found;
        m_captureChord |= modifiers;
        if (std::popcount(m_captureChord) >= 2) {
            cancelWork(m_pendingCaptureFinish);
            if (modifiers == 0)
                finishCapture(Kind::chord, 0, m_captureChord);
            return HotkeyDecision::pass;
        }
        const qint64 code = event.code;
        if (event.flags & flag) {
            if (!m_pendingCaptureFinish || m_pendingModifierCapture != code) {
                m_captureTaps = 1;
                m_pendingModifierCapture = code;
                return HotkeyDecision::pass;
            }
            cancelWork(m_pendingCaptureFinish);
            if (++m_captureTaps > 2) {
                m_captureTaps = 0;
                finishCapture(Kind::tripleTap, code, 0);
                return HotkeyDecision::pass;
            }
            m_pendingCaptureFinish = m_clock.schedule(doubleSettle, [this, code] {
                m_pendingCaptureFinish = 0;
                m_captureTaps = 0;
                finishCapture(Kind::doubleTap, code, 0);
            });
            return HotkeyDecision::pass;
        }
        if (m_pendingModifierCapture == code && !m_pendingCaptureFinish && m_captureTaps <= 1) {
            m_pendingCaptureFinish = m_clock.schedule(modifierSettle, [this, code, flag] {
                m_pendingCaptureFinish = 0;
                finishCapture(Kind::modifier, code, flag);
            });
        }
        return HotkeyDecision::pass;
    }
    case Type::otherMouseDown:
        m_swallowMouseUp.insert(event.code);
        finishCapture(Kind::mouse, event.code, modifiers);
        return HotkeyDecision::swallow;
    case Type::otherMouseUp:
        return m_swallowMouseUp.remove(event.code) ? HotkeyDecision::swallow : HotkeyDecision::pass;
    }
    return HotkeyDecision::pass;
}

} // namespace vimsel
