#pragma once

#include "settingsui/SettingsItemList.h"

#include <QObject>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace vimsel {

class Preferences;
class Store;

namespace platform {
class WindowList;
}

// The Style page: the default style's three cards, the word-for-word
// preference and the per-app rules in stored order. It keeps no state:
// every edit is one setSettings, or the preference and the store's notice.
// Main thread.
class StylePageModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the settings window")
    // Each {style, title, example}, in the styles' order.
    Q_PROPERTY(QVariantList cards READ cards CONSTANT)
    Q_PROPERTY(QString defaultStyle READ defaultStyle NOTIFY changed)
    Q_PROPERTY(QVariantList styleOptions READ styleOptions CONSTANT)
    Q_PROPERTY(bool wordForWord READ wordForWord NOTIFY changed)
    Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY changed)
    // Each rule: id, bundleID, appName, style, removeHelp.
    Q_PROPERTY(vimsel::SettingsItemList* rules READ rules CONSTANT)

public:
    static constexpr const char* wordForWordKey = "dictateWordForWord";

    StylePageModel(Store* store, Preferences* preferences, platform::WindowList* windows, QObject* parent = nullptr);

    static QUrl view() { return QUrl(QStringLiteral("qrc:/qt/qml/Vimsel/SettingsUi/qml/StylePage.qml")); }

    QVariantList cards() const;
    QString defaultStyle() const;
    QVariantList styleOptions() const;
    bool wordForWord() const;
    QString emptyTitle() const;
    SettingsItemList* rules() { return &m_rules; }

    // The running apps without a rule: {id, name}.
    Q_INVOKABLE QVariantList appChoices() const;

    Q_INVOKABLE void setDefaultStyle(const QString& style);
    Q_INVOKABLE void setWordForWord(bool on);
    // A new rule, last, at Casual.
    Q_INVOKABLE void addRule(const QString& bundleID, const QString& appName);
    Q_INVOKABLE void setRuleStyle(const QString& id, const QString& style);
    // Removes every rule with the id.
    Q_INVOKABLE void removeRule(const QString& id);

Q_SIGNALS:
    void changed();

private:
    void sync();

    Store* m_store;
    Preferences* m_preferences;
    platform::WindowList* m_windows;
    SettingsItemList m_rules;
};

} // namespace vimsel
