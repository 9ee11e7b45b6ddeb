#pragma once

#include "dictation/SystemHotKeys.h"
#include "store/DictationEnums.h"
#include "store/Shortcut.h"

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace vimsel {

class Preferences;
class ShortcutRecorder;
class Store;

namespace platform {
class SystemShortcutList;
}

// The Shortcuts page: the keys held for dictation, one row per action with
// its triggers, the recording state of the shared recorder, each row's
// warnings (a refused key, a trigger shared or taken by a dictation key,
// one the desktop already uses) and the drawing-while-talking switch.
// Everything is read afresh when asked. A recording still running when the
// page goes is cancelled. Main thread.
class ShortcutsPageModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the settings window")
    // {value, title} of each key the dictation pickers offer.
    Q_PROPERTY(QVariantList keyChoices READ keyChoices CONSTANT)
    Q_PROPERTY(QString keyValue READ keyValue NOTIFY changed)
    // "None" (value "") then every key but the first.
    Q_PROPERTY(QVariantList secondChoices READ secondChoices NOTIFY changed)
    // "" for none; a value no choice has while the second key equals the
    // first (so the picker shows no entry).
    Q_PROPERTY(QString secondValue READ secondValue NOTIFY changed)
    // Rows of "The keys you hold" and of "Every action": {action, label,
    // title, detail, emptyText, chips, recording, warnings}.
    Q_PROPERTY(QVariantList holdRows READ holdRows NOTIFY changed)
    Q_PROPERTY(QVariantList actionRows READ actionRows NOTIFY changed)
    Q_PROPERTY(bool drawWhileTalking READ drawWhileTalking WRITE setDrawWhileTalking NOTIFY changed)

public:
    struct Inputs {
        Store* store = nullptr;
        ShortcutRecorder* recorder = nullptr;
        platform::SystemShortcutList* system = nullptr;
        Preferences* preferences = nullptr;
    };

    explicit ShortcutsPageModel(Inputs inputs, QObject* parent = nullptr);
    ~ShortcutsPageModel() override;

    static QUrl view() { return QUrl(QStringLiteral("qrc:/qt/qml/Vimsel/SettingsUi/qml/ShortcutsPage.qml")); }

    // The keys the pickers offer: the ones that reach this computer.
    static QList<TriggerKey> offeredKeys();

    QVariantList keyChoices() const;
    QString keyValue() const;
    QVariantList secondChoices() const;
    QString secondValue() const;
    QVariantList holdRows() const;
    QVariantList actionRows() const;
    bool drawWhileTalking() const;
    void setDrawWhileTalking(bool on);

    Q_INVOKABLE void chooseKey(const QString& value);
    // "" for none.
    Q_INVOKABLE void chooseSecondKey(const QString& value);
    Q_INVOKABLE void record(const QString& action);
    // Ends the recording in progress, if any.
    Q_INVOKABLE void cancel();
    Q_INVOKABLE void remove(const QString& action);

    // The row's warnings in the order shown: a refused key, then a trigger
    // shared with another action or a dictation key, then one the desktop
    // uses.
    QStringList warnings(ShortcutAction action) const;

Q_SIGNALS:
    void changed();

private:
    // The desktop's list is read once for all the rows of a group; its
    // keys are worked out again only when it reads differently.
    QSet<SystemHotKey> takenKeys() const;
    QVariantMap row(ShortcutAction action, bool holdGroup, const QSet<SystemHotKey>& taken) const;
    QStringList warnings(ShortcutAction action, const QSet<SystemHotKey>& taken) const;
    QList<Shortcut> shortcutsOf(ShortcutAction action) const;
    std::optional<QString> sharedWarning(ShortcutAction action) const;
    std::optional<QString> desktopWarning(ShortcutAction action, const QSet<SystemHotKey>& taken) const;

    Inputs m_in;
    QPointer<ShortcutRecorder> m_recorder;
    mutable QList<QVariantMap> m_readEntries;
    mutable QSet<SystemHotKey> m_takenKeys;
};

} // namespace vimsel
