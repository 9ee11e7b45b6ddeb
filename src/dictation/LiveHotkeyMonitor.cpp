#include "dictation/LiveHotkeyMonitor.h"

#include "store/DiagnosticLog.h"
#include "kit/KeyNames.h"

#include <algorithm>

namespace vimsel {

namespace {

constexpr int softwareEventLogLimit = 20;
constexpr qint64 keyV = 9;
constexpr qint64 keyEscape = 53;
constexpr qint64 keySpace = 49;

} // namespace

LiveHotkeyMonitor::LiveHotkeyMonitor(std::unique_ptr<HotkeyClock> clock, std::unique_ptr<platform::KeyWatch> watch)
    : m_clock(std::move(clock))
    , m_decider(*this, *m_clock)
    , m_watch(std::move(watch))
{
    triggers = {TriggerKey::fn};
    isActive = [] { return false; };
}

LiveHotkeyMonitor::~LiveHotkeyMonitor()
{
    m_watch.reset();
}

bool LiveHotkeyMonitor::start()
{
    if (m_watch->isRunning())
        return true;
    platform::KeyWatch::Callbacks callbacks;
    callbacks.observe = [this](const Event& event) { observeOnWatchThread(event); };
    callbacks.decide = [this](const Event& event) { return decideOnWatchThread(event); };
    if (!m_watch->start(std::move(callbacks)))
        return false;
    refreshGrabs();
    return true;
}

void LiveHotkeyMonitor::refresh()
{
    if (m_watch->isRunning())
        refreshGrabs();
}

bool LiveHotkeyMonitor::tapInstalled() const
{
    return m_watch->isRunning();
}

QString LiveHotkeyMonitor::startError() const
{
    return m_watch->isRunning() ? QString() : m_watch->errorString();
}

bool LiveHotkeyMonitor::canStartLater() const
{
    return m_watch->canStartLater();
}

QList<TriggerKey> LiveHotkeyMonitor::triggersInUse() const
{
    return reachableTriggers(triggers);
}

bool LiveHotkeyMonitor::logSoftwareEvent(const Event& event)
{
    if (event.source != Event::Source::otherProcess)
        return false;
    // Other programs' keys are never logged by key: they may be typed text.
    if (m_softwareEventLogs.fetch_add(1) < softwareEventLogLimit)
        diagnosticLog(QStringLiteral("software event passed through: type %1").arg(int(event.type)));
    return true;
}

quint64 LiveHotkeyMonitor::send(const Event& event)
{
    const quint64 sent = ++m_sent;
    if (event.type != Event::Type::flagsChanged)
        return sent;
    std::function<void()> released;
    {
        std::lock_guard lock(m_heldLock);
        const std::optional<TriggerKeyRule>& rule = m_held.rule;
        if (!rule || m_held.handled + 1 != sent || !rule->codes.contains(event.code) || rule->isHeld(event.flags))
            return sent;
        m_held.rule.reset();
        released = m_held.released;
    }
    if (released)
        released();
    return sent;
}

void LiveHotkeyMonitor::observeOnWatchThread(const Event& event)
{
    if (event.source == Event::Source::ours || logSoftwareEvent(event))
        return;
    QMetaObject::invokeMethod(
        &m_context,
        [this, event, epoch = m_gate.read().epoch, sent = send(event)] {
            m_handled = sent;
            observe(event, epoch);
        },
        Qt::QueuedConnection);
}

bool LiveHotkeyMonitor::decideOnWatchThread(const Event& event)
{
    if (event.source == Event::Source::ours || logSoftwareEvent(event))
        return false;
    const StallGate::State state = m_gate.read();
    const quint64 sent = send(event);
    if (pasteChordStands(event)) {
        QMetaObject::invokeMethod(
            &m_context,
            [this, event, epoch = state.epoch, sent] {
                m_handled = sent;
                observe(event, epoch);
            },
            Qt::QueuedConnection);
        return true;
    }
    if (state.stalled) {
        QMetaObject::invokeMethod(
            &m_context,
            [this, event, epoch = state.epoch, sent] {
                m_handled = sent;
                catchUp(event, epoch);
            },
            Qt::QueuedConnection);
        return false;
    }
    auto box = std::make_shared<AnswerBox>();
    QMetaObject::invokeMethod(
        &m_context,
        [this, event, box, epoch = state.epoch, sent] {
            m_handled = sent;
            answer(event, box, epoch);
        },
        Qt::QueuedConnection);
    if (const std::optional<bool> swallowed = box->wait(answerLimit))
        return *swallowed;
    m_gate.miss();
    return false;
}

bool LiveHotkeyMonitor::pasteChordStands(const Event& event) const
{
    if (event.type != Event::Type::keyDown || event.code != keyV
        || (event.flags & modifierFlag::mask) != (modifierFlag::control | modifierFlag::command))
        return false;
    std::lock_guard lock(m_pasteChordLock);
    if (!m_pasteChord.stands)
        return false;
    // With a trigger held, V is another key pressed during a take.
    return std::none_of(m_pasteChord.triggerFlags.cbegin(), m_pasteChord.triggerFlags.cend(),
                        [&event](quint64 held) { return (event.flags & held) == held; });
}

void LiveHotkeyMonitor::answer(const Event& event, const std::shared_ptr<AnswerBox>& box, int epoch)
{
    m_gate.caughtUp(epoch);
    if (box->expired()) {
        m_decider.recover(event.time, &event);
        return;
    }
    const HotkeyDecider::Hold hold = m_decider.saveHold();
    m_decider.beginDeferring();
    const bool swallow = m_decider.process(event) == HotkeyDecision::swallow;
    if (box->answer(swallow)) {
        m_decider.takeDeferred();
        m_decider.restoreHold(hold);
        m_decider.recover(event.time, &event);
    }
    for (const std::function<void()>& call : m_decider.takeDeferred())
        call();
    // A held trigger, an ended capture or what the handlers did may change
    // the keys to claim.
    refreshGrabs();
}

void LiveHotkeyMonitor::catchUp(const Event& event, int epoch)
{
    m_gate.caughtUp(epoch);
    m_decider.recover(event.time, &event);
    refreshGrabs();
}

void LiveHotkeyMonitor::observe(const Event& event, int epoch)
{
    // Handling any event sent after the last miss shows the main thread
    // has caught up.
    m_gate.caughtUp(epoch);
    m_decider.process(event);
    refreshGrabs();
}

QList<platform::KeyWatch::Grab> LiveHotkeyMonitor::wantedGrabs()
{
    using Grab = platform::KeyWatch::Grab;
    QList<Grab> out;
    const auto add = [&out](Grab grab) {
        if (!out.contains(grab))
            out.append(grab);
    };
    for (const Shortcut& shortcut : shortcuts) {
        if (shortcut.trigger.kind == ShortcutTrigger::Kind::key)
            add({Grab::Kind::key, shortcut.trigger.code, shortcut.trigger.modifiers & modifierFlag::mask});
        else if (shortcut.trigger.kind == ShortcutTrigger::Kind::mouse)
            add({Grab::Kind::button, shortcut.trigger.code, shortcut.trigger.modifiers & modifierFlag::mask});
    }
    add({Grab::Kind::key, keyV, modifierFlag::control | modifierFlag::command});
    // Space is wanted only while a trigger is held, and then comes with the
    // trigger's own modifier.
    for (TriggerKey key : m_decider.triggers())
        add({Grab::Kind::key, keySpace, TriggerKeyRule::of(key).ownModifier});
    if (isActive && isActive())
        add({Grab::Kind::key, keyEscape, 0});
    // While recording a shortcut the keyboard is taken whole; the extra
    // buttons are grabbed so that the click recorded reaches no app.
    if (capture) {
        for (qint64 button : {2, 3, 4})
            add({Grab::Kind::button, button, 0});
    }
    return out;
}

void LiveHotkeyMonitor::refreshGrabs()
{
    PasteChord chord;
    // A shortcut of the user's on V, or a shortcut being recorded, decides
    // the chord on the main thread.
    chord.stands = !capture && std::none_of(shortcuts.cbegin(), shortcuts.cend(), [](const Shortcut& shortcut) {
        return shortcut.trigger.kind == ShortcutTrigger::Kind::key && shortcut.trigger.code == keyV;
    });
    for (TriggerKey key : m_decider.triggers())
        chord.triggerFlags.append(TriggerKeyRule::of(key).heldFlags);
    {
        std::lock_guard lock(m_pasteChordLock);
        m_pasteChord = std::move(chord);
    }
    publishHeldTrigger();
    const QList<platform::KeyWatch::Grab> grabs = wantedGrabs();
    if (grabs != m_grabs) {
        m_grabs = grabs;
        m_watch->setGrabs(grabs);
    }
    const bool take = bool(capture);
    if (take != m_keyboardTaken) {
        m_keyboardTaken = take;
        m_watch->setKeyboardTaken(take);
    }
}

void LiveHotkeyMonitor::publishHeldTrigger()
{
    HeldTrigger held;
    held.handled = m_handled;
    held.released = triggerReleased;
    const std::optional<TriggerKey> active = m_decider.activeTrigger();
    if (!capture && m_decider.triggerDown() && active) {
        // A modifier shortcut or a tap gesture on the key may take its
        // release before the trigger does.
        const TriggerKeyRule& rule = TriggerKeyRule::of(*active);
        const bool claimed = std::any_of(shortcuts.cbegin(), shortcuts.cend(), [&rule](const Shortcut& shortcut) {
            using Kind = ShortcutTrigger::Kind;
            const Kind kind = shortcut.trigger.kind;
            return (kind == Kind::modifier || kind == Kind::doubleTap || kind == Kind::tripleTap)
                   && rule.codes.contains(shortcut.trigger.code);
        });
        if (!claimed)
            held.rule = rule;
    }
    std::lock_guard lock(m_heldLock);
    m_held = std::move(held);
}

} // namespace vimsel
