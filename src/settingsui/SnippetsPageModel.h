#pragma once

#include "settingsui/SettingsItemList.h"

#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace vimsel {

class Store;

// The Snippets page: the add form and the saved snippets, newest first.
// A snippet added here goes to the front with its phrase trimmed and its
// text as typed; row edits store each keystroke as typed. Main thread.
class SnippetsPageModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the settings window")
    Q_PROPERTY(QString trigger READ trigger WRITE setTrigger NOTIFY formChanged)
    Q_PROPERTY(QString expansion READ expansion WRITE setExpansion NOTIFY formChanged)
    Q_PROPERTY(bool ready READ ready NOTIFY formChanged)
    Q_PROPERTY(QString hint READ hint NOTIFY formChanged)
    Q_PROPERTY(QString listTitle READ listTitle NOTIFY changed)
    // Each row: id, trigger, expansion, removeHelp.
    Q_PROPERTY(vimsel::SettingsItemList* snippets READ snippets CONSTANT)

public:
    explicit SnippetsPageModel(Store* store, QObject* parent = nullptr);

    static QUrl view() { return QUrl(QStringLiteral("qrc:/qt/qml/Vimsel/SettingsUi/qml/SnippetsPage.qml")); }

    QString trigger() const { return m_trigger; }
    void setTrigger(const QString& trigger);
    QString expansion() const { return m_expansion; }
    void setExpansion(const QString& expansion);
    bool ready() const;
    QString hint() const;
    QString listTitle() const;
    SettingsItemList* snippets() { return &m_snippets; }

    Q_INVOKABLE void add();
    Q_INVOKABLE void editTrigger(const QString& id, const QString& trigger);
    Q_INVOKABLE void editExpansion(const QString& id, const QString& expansion);
    // Removes every snippet with the id.
    Q_INVOKABLE void remove(const QString& id);

Q_SIGNALS:
    void changed();
    void formChanged();

private:
    void sync();

    Store* m_store;
    QString m_trigger;
    QString m_expansion;
    SettingsItemList m_snippets;
};

} // namespace vimsel
