#include "dictation/ShortcutRecorder.h"

#include "store/Store.h"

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

void ShortcutRecorder::setRecordingFor(std::optional<ShortcutAction> action)
{
    if (m_recordingFor == action)
        return;
    m_recordingFor = action;
    Q_EMIT recordingForChanged();
}

void ShortcutRecorder::start(ShortcutAction action)
{
    setRecordingFor(action);
    if (!m_beginCapture)
        return;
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
    if (trigger) {
        Settings settings = store.settings();
        settings.customShortcuts.removeIf([&](const Shortcut& shortcut) {
            return shortcut.trigger == *trigger || shortcut.action == action;
        });
        store.setSettings(settings);

        Shortcut added;
        added.action = action;
        added.trigger = *trigger;
        settings = store.settings();
        settings.customShortcuts.append(added);
        store.setSettings(settings);
    }
    recorder->setRecordingFor(std::nullopt);
}

} // namespace vimsel
