#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace vimsel {

class AppUpdater;

// The Setup page's "Updates and diagnostics": the running version and what
// the updater does, its two switches, and sending the log's last lines.
// An updater that was never started (a personal build) gives the
// personal-build lines and no switches. Main thread.
class UpdatesSectionModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the Setup page")
    Q_PROPERTY(bool updates READ updates NOTIFY changed)
    Q_PROPERTY(QString headline READ headline NOTIFY changed)
    Q_PROPERTY(QString statusLine READ statusLine NOTIFY changed)
    // "none", "checking" (the pill), "relaunch" or "check".
    Q_PROPERTY(QString control READ control NOTIFY changed)
    Q_PROPERTY(QString checkTitle READ checkTitle NOTIFY changed)
    Q_PROPERTY(bool canCheck READ canCheck NOTIFY changed)
    Q_PROPERTY(bool automaticChecks READ automaticChecks WRITE setAutomaticChecks NOTIFY changed)
    Q_PROPERTY(bool automaticDownloads READ automaticDownloads WRITE setAutomaticDownloads NOTIFY changed)
    Q_PROPERTY(QString diagnostics READ diagnostics NOTIFY changed)
    Q_PROPERTY(bool sent READ sent NOTIFY changed)
    Q_PROPERTY(bool sending READ sending NOTIFY changed)

public:
    struct SendResult {
        bool success = false;
        QString message;
    };
    // Sends the diagnostics log as a report; the message says how it went.
    using Send = std::function<QCoro::Task<SendResult>()>;

    UpdatesSectionModel(AppUpdater* updater, Send send, QObject* parent = nullptr);

    // The download's percent: the fraction clamped to 0…1, floored; 100 for
    // one that is not a number.
    static int percent(double fraction);

    bool updates() const;
    QString headline() const;
    QString statusLine() const;
    QString control() const;
    QString checkTitle() const;
    bool canCheck() const;
    bool automaticChecks() const;
    void setAutomaticChecks(bool on);
    bool automaticDownloads() const;
    void setAutomaticDownloads(bool on);
    QString diagnostics() const;
    bool sent() const { return m_note.startsWith(QLatin1String("Sent")); }
    bool sending() const { return m_note == QLatin1String("Sending…"); }

    Q_INVOKABLE void check();
    Q_INVOKABLE void relaunch();
    Q_INVOKABLE void sendDiagnostics();

Q_SIGNALS:
    void changed();

private:
    static QCoro::Task<> runSend(QPointer<UpdatesSectionModel> self, Send send);

    QPointer<AppUpdater> m_updater;
    Send m_send;
    QString m_note;
};

} // namespace vimsel
