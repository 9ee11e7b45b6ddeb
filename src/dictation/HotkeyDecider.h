#pragma once

#include "dictation/HotkeyClock.h"
#include "platform/InputEvent.h"
#include "dictation/api/HotkeyMonitor.h"

#include <QSet>

#include <functional>
#include <optional>
#include <vector>

namespace vimsel {

enum class HotkeyDecision { pass, swallow };

// The hotkey monitor's decision for each event, on the main thread: capture
// mode first, then the custom shortcuts and their gestures, then the
// built-in keys and the trigger keys. It reads the owner's configuration
// and calls its callbacks (through `emitCall`, which collects them while
// an answer is pending). No state here is shared with another thread.
class HotkeyDecider {
public:
    using Event = platform::InputEvent;
    using Type = platform::InputEvent::Type;

    // The held state that a decision made too late must not leave behind.
    struct Hold {
        bool triggerDown = false;
        std::optional<TriggerKey> activeTrigger;
        double downAt = 0;
        std::optional<Shortcut> heldShortcut;
        double heldSince = 0;
        HotkeyMonitor::Capture capture;
    };

    HotkeyDecider(HotkeyMonitor& config, HotkeyClock& clock);
    ~HotkeyDecider();
    HotkeyDecider(const HotkeyDecider&) = delete;
    HotkeyDecider& operator=(const HotkeyDecider&) = delete;

    HotkeyDecision process(const Event& event);

    // An event passed without a decision (or, with none, an unknown number
    // of them): lets go of held keys and resets the gestures.
    void recover(double at, const Event* event);

    // While deferring, emissions are collected instead of made.
    void beginDeferring() { m_deferred.emplace(); }
    std::vector<std::function<void()>> takeDeferred();
    Hold saveHold() const;
    void restoreHold(const Hold& hold);

    bool triggerDown() const { return m_triggerDown; }
    std::optional<TriggerKey> activeTrigger() const { return m_activeTrigger; }
    const std::optional<Shortcut>& heldShortcut() const { return m_heldShortcut; }
    // The trigger keys in use, as they can be pressed here.
    QList<TriggerKey> triggers() const;

private:
    struct Tap {
        qint64 code;
        double at;
    };
    struct ModifierDown {
        qint64 code;
        double at;
        bool clean;
    };
    struct ChordDown {
        Shortcut shortcut;
        double at;
    };

    void emitCall(std::function<void()> call);
    void emitEvent(const HotkeyMonitor::Event& event);
    void cancelWork(quint64& id);
    bool isActive() const;

    HotkeyDecision processTriggers(const Event& event, quint64 modifiers);
    void trackFlags(const Event& event);

    // Custom shortcuts and gestures.
    std::optional<HotkeyDecision> matchShortcuts(const Event& event, quint64 modifiers);
    void press(const Shortcut& shortcut, double at);
    void releaseHeld(double at);
    void cancelHeld(const Shortcut& shortcut);
    void spoilChord();
    void trackChord(quint64 flags, double at);
    // The kind recognised (doubleTap or tripleTap) with its shortcut's action.
    std::optional<std::pair<ShortcutTrigger::Kind, ShortcutAction>> trackTaps(const Event& event);
    void fireGesture(ShortcutTrigger::Kind kind, ShortcutAction action, qint64 code, double at);
    const Shortcut* findShortcut(ShortcutTrigger::Kind kind, qint64 code,
                                 std::optional<quint64> modifiers = std::nullopt) const;
    bool releasesHeld(const Event& event) const;

    // Capture mode.
    HotkeyDecision captureEvent(const Event& event, quint64 modifiers);
    void finishCapture(std::optional<ShortcutTrigger::Kind> kind, qint64 code = 0, quint64 modifiers = 0);

    HotkeyMonitor& m_config;
    HotkeyClock& m_clock;

    std::optional<Shortcut> m_heldShortcut;
    double m_heldSince = 0;
    std::optional<qint64> m_pendingModifierCapture;
    QSet<qint64> m_swallowMouseUp;
    std::optional<Tap> m_lastTap;
    int m_tapCount = 0;
    int m_captureTaps = 0;
    quint64 m_pendingDouble = 0;
    std::optional<ModifierDown> m_modifierDown;
    quint64 m_pendingCaptureFinish = 0;
    std::optional<ChordDown> m_chordDown;
    quint64 m_pendingChord = 0;
    bool m_chordSpoiled = false;
    quint64 m_captureChord = 0;

    bool m_triggerDown = false;
    std::optional<TriggerKey> m_activeTrigger;
    double m_downAt = 0;
    QSet<qint64> m_swallowKeyUp;
    int m_loggedFlagEvents = 0;
    std::optional<std::vector<std::function<void()>>> m_deferred;
    std::optional<double> m_lastLostLog;
    quint64 m_lastFlags = 0;
};

} // namespace vimsel
