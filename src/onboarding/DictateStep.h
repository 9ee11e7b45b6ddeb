#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace vimsel {

class Store;
class WelcomeFlow;

// The dictation practice: done when a dictation lands in our own window
// (its text joins the practice note) or a new one shows up in the history
// for another app. Older dictations never count. Main thread.
class DictateStep : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the welcome")
    Q_PROPERTY(QString note READ note NOTIFY changed)
    Q_PROPERTY(bool landedElsewhere READ landedElsewhere NOTIFY changed)
    Q_PROPERTY(QString elsewhereApp READ elsewhereApp NOTIFY changed)
    Q_PROPERTY(QString elsewhereText READ elsewhereText NOTIFY changed)
    Q_PROPERTY(QStringList caps READ caps NOTIFY changed)
    Q_PROPERTY(bool done READ done NOTIFY changed)

public:
    struct Services {
        Store* store = nullptr;
        // Calls the function, in `context`, with each dictation delivered
        // into our own window.
        std::function<void(QObject* context, std::function<void(const QString&)>)> onOwnWindowText;
        // Our desktop-entry id; history entries for it are ours.
        QString ownAppID = QStringLiteral("vimsel");
    };

    DictateStep(WelcomeFlow& flow, Services services, QObject* parent = nullptr);

    void ownWindowText(const QString& text);

    QString note() const { return m_note; }
    bool landedElsewhere() const { return m_elsewhere.has_value(); }
    QString elsewhereApp() const { return m_elsewhere ? m_elsewhere->first : QString(); }
    QString elsewhereText() const { return m_elsewhere ? m_elsewhere->second : QString(); }
    QStringList caps() const;
    bool done() const;

Q_SIGNALS:
    void changed();

private:
    void historyChanged();

    QPointer<WelcomeFlow> m_flow;
    Services m_services;
    QString m_note;
    std::optional<std::pair<QString, QString>> m_elsewhere;
    std::optional<QUuid> m_lastSeen;
};

} // namespace vimsel
