/*
 * Runs one shortcut recording at a time, from the request to the stored binding. `start` clears
 * the last refusal, marks the action and passes the begin hook a completion; that completion lands
 * in `assign`, which checks the trigger, rewrites the custom shortcuts in the store and ends the
 * recording. The recording and refusal state share one change signal, emitted only when a value
 * really changes.
 */
#include "dictation/ShortcutRecorder.h"

#include "kit/KeyNames.h"
#include "store/Store.h"

#include <QSet>

namespace vimsel {

ShortcutRecorder::ShortcutRecorder(Store& store, QObject* parent)
    : QObject(parent)
    , m_store(store)
{
}

ShortcutRecorder& ShortcutRecorder::shared()
{
    // Lives until the process ends.
    static ShortcutRecorder* recorder = new ShortcutRecorder(Store::shared());
    return *recorder;
}

QString ShortcutRecorder::recordingForName() const
{
    return m_recordingFor ? rawValue(*m_recordingFor) : QString();
}

QString ShortcutRecorder::refusedForName() const
{
    return m_refusedFor ? rawValue(*m_refusedFor) : QString();
}

QString ShortcutRecorder::refusalOf(const ShortcutTrigger& trigger)
{
    // The stored codes of F1 to F20.
    static const QSet<qint64> functionKeys{122, 120, 99, 118, 96, 97, 98, 100, 101, 109,
                                           103, 111, 105, 107, 113, 106, 64, 79, 80, 90};
    constexpr quint64 holding = modifierFlag::control | modifierFlag::option | modifierFlag::command;
    // Mouse or other non-key triggers pass unchecked; of the keys, Shift+K is refused while Ctrl+K
    // passes.
    if (trigger.kind != ShortcutTrigger::Kind::key || (trigger.modifiers & holding) || functionKeys.contains(trigger.code))
        return {};
    return trigger.displayName() + QStringLiteral(" alone would stop working in every other app. Hold Ctrl, Alt or Super with it.");
}

void ShortcutRecorder::setRefusal(std::optional<ShortcutAction> action, const QString& refusal)
{
    if (m_refusedFor == action && m_refusal == refusal)
        return;
    m_refusedFor = action;
    m_refusal = refusal;
    Q_EMIT recordingForChanged();
}

void ShortcutRecorder::setRecordingFor(std::optional<ShortcutAction> action)
{
    if (m_recordingFor == action)
        return;
    m_recordingFor = action;
    Q_EMIT recordingForChanged();
}

void ShortcutRecorder::start(ShortcutAction action)
{
    setRefusal(std::nullopt, {});
    setRecordingFor(action);
    if (!m_beginCapture)
        return;
    // The capture may outlive the recorder, so the completion holds a guarded pointer instead of
    // `this`; the store is a plain pointer and must outlive the capture.
    m_beginCapture([recorder = QPointer<ShortcutRecorder>(this), store = &m_store,
                    action](std::optional<ShortcutTrigger> trigger) {
        assign(trigger, action, recorder, *store);
    });
}

void ShortcutRecorder::start(const QString& action)
{
    if (const std::optional<ShortcutAction> parsed = fromRaw<ShortcutAction>(action))
        start(*parsed);
}

void ShortcutRecorder::cancel()
{
    if (m_endCapture)
        m_endCapture();
    setRecordingFor(std::nullopt);
}

void ShortcutRecorder::assign(const std::optional<ShortcutTrigger>& trigger, ShortcutAction action,
                              const QPointer<ShortcutRecorder>& recorder, Store& store)
{
    if (!recorder)
        return;
    const QString refusal = trigger ? refusalOf(*trigger) : QString();
    // An abandoned capture has no trigger, hence no refusal, and this clears both fields.
    recorder->setRefusal(refusal.isEmpty() ? std::nullopt : std::optional(action), refusal);
    if (trigger && refusal.isEmpty()) {
        Settings settings = store.settings();
        // Keeps triggers and actions unique among the custom shortcuts: if A has Ctrl+J and B has
        // Ctrl+K, recording Ctrl+K for A removes both entries.
        settings.customShortcuts.removeIf([&](const Shortcut& shortcut) {
            return shortcut.trigger == *trigger || shortcut.action == action;
        });
        store.setSettings(settings);

        Shortcut added;
        added.action = action;
        added.trigger = *trigger;
        // Read again so that the append builds on what the store holds after the removal.
        settings = store.settings();
        settings.customShortcuts.append(added);
        store.setSettings(settings);
    }
    // Last, so that whoever hears the recording end already finds the refusal and the settings in
    // place.
    recorder->setRecordingFor(std::nullopt);
}

} // namespace vimsel
