#pragma once

#include "store/Shortcut.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

namespace vimsel {

class Store;

// Catches the next trigger the user presses and binds it to an action. The
// screens start and cancel a recording; two hooks, set once at start-up,
// hand the capture to the hotkey monitor (which pauses every shortcut while
// it captures) and take it back. Main thread only.
class ShortcutRecorder : public QObject {
    Q_OBJECT
    // The raw value of the action being recorded; empty when none.
    Q_PROPERTY(QString recordingFor READ recordingForName NOTIFY recordingForChanged)
    // The last trigger refused for the action named by `refusedFor`, as
    // the sentence that says why; empty when none was refused.
    Q_PROPERTY(QString refusal READ refusal NOTIFY recordingForChanged)
    Q_PROPERTY(QString refusedFor READ refusedForName NOTIFY recordingForChanged)

public:
    // Called once with the captured trigger, or none when the user
    // abandoned the capture (Escape alone).
    using Completion = std::function<void(std::optional<ShortcutTrigger>)>;
    using BeginCapture = std::function<void(Completion)>;
    using EndCapture = std::function<void()>;

    explicit ShortcutRecorder(Store& store, QObject* parent = nullptr);

    // The one recorder over the shared store, made on first use.
    static ShortcutRecorder& shared();

    std::optional<ShortcutAction> recordingFor() const { return m_recordingFor; }
    QString recordingForName() const;
    QString refusal() const { return m_refusal; }
    std::optional<ShortcutAction> refusedFor() const { return m_refusedFor; }
    QString refusedForName() const;

    // A key without Ctrl, Alt or Super (Shift alone counts as none) would
    // take that key from every other app: such a trigger is refused unless
    // it is one of F1 to F20. The sentence that says so, or empty.
    static QString refusalOf(const ShortcutTrigger& trigger);

    void setBeginCapture(BeginCapture hook) { m_beginCapture = std::move(hook); }
    void setEndCapture(EndCapture hook) { m_endCapture = std::move(hook); }

    // The screens' "Record": marks the action as being recorded and starts
    // a capture when the hook is set.
    void start(ShortcutAction action);
    // The same by raw value; an unknown value does nothing.
    Q_INVOKABLE void start(const QString& action);
    // The screens' "Cancel": abandons the capture, nothing changes.
    Q_INVOKABLE void cancel();

    // Binds `trigger` to `action`: every shortcut on that trigger and every
    // shortcut of that action goes, and the new one is appended; a refused
    // trigger stores nothing and is noted instead. Ends the recording in
    // every case; does nothing once the recorder is gone.
    static void assign(const std::optional<ShortcutTrigger>& trigger, ShortcutAction action,
                       const QPointer<ShortcutRecorder>& recorder, Store& store);

Q_SIGNALS:
    void recordingForChanged();

private:
    void setRecordingFor(std::optional<ShortcutAction> action);
    void setRefusal(std::optional<ShortcutAction> action, const QString& refusal);

    Store& m_store;
    std::optional<ShortcutAction> m_recordingFor;
    std::optional<ShortcutAction> m_refusedFor;
    QString m_refusal;
    BeginCapture m_beginCapture;
    EndCapture m_endCapture;
};

} // namespace vimsel
