#pragma once

#include "settingsui/SettingsItemList.h"

#include <QObject>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace vimsel {

class Store;

namespace platform {
class WindowList;
}

// The Modes page: the active-mode picker (automatic, or one enabled mode
// everywhere) and one card per mode in stored order. It keeps no state:
// every edit is one setSettings. Main thread.
class ModesPageModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the settings window")
    // Each {value, title}: "" for automatic, then each enabled mode's id.
    Q_PROPERTY(QVariantList activeOptions READ activeOptions NOTIFY changed)
    // The stored forced id ("" when automatic), offered or not.
    Q_PROPERTY(QString activeSelection READ activeSelection NOTIFY changed)
    Q_PROPERTY(bool forced READ forced NOTIFY changed)
    Q_PROPERTY(QString forcedLine READ forcedLine NOTIFY changed)
    Q_PROPERTY(bool empty READ empty NOTIFY changed)
    // Each card: id, name, instructions, enabled, bundleIDs.
    Q_PROPERTY(vimsel::SettingsItemList* modes READ modes CONSTANT)

public:
    ModesPageModel(Store* store, platform::WindowList* windows, QObject* parent = nullptr);

    static QUrl view() { return QUrl(QStringLiteral("qrc:/qt/qml/Vimsel/SettingsUi/qml/ModesPage.qml")); }

    QVariantList activeOptions() const;
    QString activeSelection() const;
    bool forced() const;
    QString forcedLine() const;
    bool empty() const;
    SettingsItemList* modes() { return &m_modes; }

    // The running apps the mode's "Add app…" menu offers: {id, name}.
    Q_INVOKABLE QVariantList appChoices(const QString& modeID) const;

    Q_INVOKABLE void newMode();
    // Removes every mode with the id; the forced choice stays as stored.
    Q_INVOKABLE void deleteMode(const QString& id);
    Q_INVOKABLE void setActive(const QString& value);
    Q_INVOKABLE void backToAutomatic();
    Q_INVOKABLE void rename(const QString& id, const QString& name);
    Q_INVOKABLE void setEnabled(const QString& id, bool enabled);
    Q_INVOKABLE void setInstructions(const QString& id, const QString& instructions);
    Q_INVOKABLE void addApp(const QString& id, const QString& appID);
    // Removes every copy of the app from the mode.
    Q_INVOKABLE void removeApp(const QString& id, const QString& appID);

Q_SIGNALS:
    void changed();

private:
    void sync();
    template <typename Edit>
    void editMode(const QString& id, Edit edit);

    Store* m_store;
    platform::WindowList* m_windows;
    SettingsItemList m_modes;
};

} // namespace vimsel
