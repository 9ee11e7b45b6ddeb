#pragma once

#include "app/CrashReportFiles.h"
#include "app/CrashReportLook.h"
#include "kit/surface/NotchLife.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QWindow>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace vimsel {

class CloudService;
class NotchStack;

// Notices at launch that the previous run did not quit through a normal
// quit, offers the crash report it left on a notch card, and sends crash or
// log reports with the tail of the diagnostics log to the account.
class CrashReports : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application")
    Q_PROPERTY(Stage stage READ stage NOTIFY stageChanged)
    Q_PROPERTY(vimsel::CrashReportLook look READ look NOTIFY lookChanged)
    Q_PROPERTY(vimsel::NotchLife* life READ life NOTIFY lifeChanged)

public:
    enum class Stage { Failed, Offer, Sending, Sent, SignedOut, Limit };
    Q_ENUM(Stage)

    struct SendResult {
        bool success = false;
        QString message;
    };

    struct Dependencies {
        CloudService* cloud = nullptr;
        NotchStack* notch = nullptr;
        // Makes the card's panel for these reports (once per process).
        std::function<QWindow*(CrashReports&)> makePanel;
        std::function<QString()> versionText;
        std::function<void()> openAccountSettings;
        int showDelayMs = 5000;
    };

    CrashReports(CrashReportFiles files, Dependencies dependencies, QObject* parent = nullptr);
    ~CrashReports() override;

    const CrashReportFiles& files() const { return m_files; }
    Stage stage() const { return m_stage; }
    QString failedMessage() const { return m_failedMessage; }
    CrashReportLook look() const;
    NotchLife* life() const { return m_life; }
    const std::optional<QString>& pending() const { return m_pending; }
    QWindow* panel() const { return m_panel; }

    // Once per launch: reads and rewrites the marker; after an unclean exit
    // with a crash report, shows the offer card 5 s later.
    void checkPreviousLaunch();
    void markCleanExit();

    // Sends one report (a crash when `crash` is given, else the log alone).
    QCoro::Task<SendResult> send(std::optional<QString> crash);

    void show();
    void startLife(double seconds);
    Q_INVOKABLE void close();
    Q_INVOKABLE void sendPending();
    Q_INVOKABLE void openSignIn();
    // The card's main button: send (or try again), or sign in.
    Q_INVOKABLE void runMainAction();

Q_SIGNALS:
    void stageChanged();
    void lookChanged();
    void lifeChanged();

private:
    QCoro::Task<> runSend(QString crash);
    void setStage(Stage stage, const QString& failedMessage = {});
    void setLife(NotchLife* life);

    CrashReportFiles m_files;
    Dependencies m_deps;
    Stage m_stage = Stage::Offer;
    QString m_failedMessage;
    std::optional<QString> m_pending;
    QPointer<NotchLife> m_life;
    QPointer<QWindow> m_panel;
};

} // namespace vimsel
