#pragma once

#include "dictation/AnswerBox.h"
#include "dictation/HotkeyDecider.h"
#include "dictation/StallGate.h"
#include "dictation/TriggerKeyRules.h"
#include "platform/KeyWatch.h"
#include "dictation/api/HotkeyMonitor.h"

#include <QObject>

#include <atomic>
#include <memory>
#include <mutex>

namespace vimsel {

// The hotkey monitor of the running app. The key watch reports events on
// its own thread; grabbed ones wait up to 100 ms for the main thread's
// decision (and pass at once while the main thread is stalled), all others
// pass and are decided on the main thread in order, unwaited. The paste
// chord (Ctrl+Super+V with no trigger held) is the exception: its answer
// never changes while the configuration stands, so the watch's thread
// swallows it at once and the main thread acts on it in turn. So is the
// held trigger's release once the main thread has handled every event
// before it: the watch's thread tells `triggerReleased` at once. The grabs
// follow the configuration after each event and each refresh().
class LiveHotkeyMonitor final : public HotkeyMonitor {
public:
    using Event = platform::InputEvent;

    static constexpr std::chrono::milliseconds answerLimit{100};

    LiveHotkeyMonitor(std::unique_ptr<HotkeyClock> clock, std::unique_ptr<platform::KeyWatch> watch);
    ~LiveHotkeyMonitor() override;

    bool start() override;
    bool tapInstalled() const override;
    QString startError() const override;
    bool canStartLater() const override;
    QList<TriggerKey> triggersInUse() const override;
    void refresh() override;

    // Main thread: a grabbed event's decision, answered into `box`.
    void answer(const Event& event, const std::shared_ptr<AnswerBox>& box, int epoch);
    // Main thread: a grabbed event that passed while the main thread was
    // stalled.
    void catchUp(const Event& event, int epoch);
    // Main thread: an event that only passes, sent under `epoch`.
    void observe(const Event& event, int epoch);

    // What the watch must grab now.
    QList<platform::KeyWatch::Grab> wantedGrabs();

    StallGate& gate() { return m_gate; }
    HotkeyDecider& decider() { return m_decider; }

private:
    bool decideOnWatchThread(const Event& event);
    void observeOnWatchThread(const Event& event);
    // Watch's thread: whether `event` is the paste chord, swallowed
    // whatever the main thread is doing.
    bool pasteChordStands(const Event& event) const;
    bool logSoftwareEvent(const Event& event);
    // Watch's thread: the next number for an event sent to the main thread,
    // after telling `triggerReleased` when that event lets go of the held
    // trigger.
    quint64 send(const Event& event);
    void refreshGrabs();
    void publishHeldTrigger();

    std::unique_ptr<HotkeyClock> m_clock;
    HotkeyDecider m_decider;
    StallGate m_gate;
    std::atomic<int> m_softwareEventLogs{0};
    QObject m_context;
    QList<platform::KeyWatch::Grab> m_grabs;
    bool m_keyboardTaken = false;
    // What the watch's thread reads of the configuration for the paste
    // chord, set by refreshGrabs(): whether nothing else claims the chord,
    // and the flags that mean each trigger in use is held.
    struct PasteChord {
        bool stands = false;
        QList<quint64> triggerFlags;
    };
    mutable std::mutex m_pasteChordLock;
    PasteChord m_pasteChord;
    // Events sent to the main thread by the watch's, and handled there.
    std::atomic<quint64> m_sent{0};
    quint64 m_handled = 0;
    // What the watch's thread reads to see the held trigger go up, set by
    // refreshGrabs(): the events handled by then, the held trigger's rule
    // while its release can only be a triggerUp, and whom to tell.
    struct HeldTrigger {
        quint64 handled = 0;
        std::optional<TriggerKeyRule> rule;
        std::function<void()> released;
    };
    std::mutex m_heldLock;
    HeldTrigger m_held;
    // Last: stopped first, while everything it calls still exists.
    std::unique_ptr<platform::KeyWatch> m_watch;
};

} // namespace vimsel
