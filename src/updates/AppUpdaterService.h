#pragma once

#include "updates/UpdateBundle.h"
#include "updates/UpdateEngine.h"
#include "updates/api/AppUpdater.h"

#include <QDateTime>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class QQmlEngine;

namespace vimsel {

class Preferences;
class VimselUpdateDriver;

// The one updater of the process: owns the update engine (when this program
// can update itself) with its user driver and window, and publishes what
// the menu and the Setup page show: the status, the version waiting for the
// quit, the last failed check, the status line and the running version.
// It also keeps the "Remind me tomorrow" snooze. Main thread.
class AppUpdaterService final : public AppUpdater {
    Q_OBJECT

public:
    struct Failure {
        QDateTime at;
        QString reason;
    };
    struct Services {
        UpdateEngine::Services engine;
        QQmlEngine* qml = nullptr;
        std::function<void(const QUrl&)> openURL;
        // The account API's host: the feed host named when the build has none.
        QString fallbackHost;
    };

    AppUpdaterService(const UpdateBundle& bundle, Services services, QObject* parent = nullptr);
    ~AppUpdaterService() override;

    void start() override;
    bool started() const override;
    std::optional<QString> waitingVersion() const override { return m_waitingVersion; }
    bool checking() const override { return m_status.kind == UpdateStatus::Kind::checking; }
    bool canCheck() const override { return m_canCheck; }
    void checkForUpdates() override;
    bool installNow() override;
    QString versionText() const override;
    UpdateStatus status() const override { return m_status; }
    QString statusLine() const override;
    bool automaticChecks() const override;
    void setAutomaticChecks(bool on) override;
    bool automaticDownloads() const override;
    void setAutomaticDownloads(bool on) override;
    std::optional<QDateTime> lastCheck() const override;
    void installAtQuit() override;

    // None when this program can't update itself.
    UpdateEngine* engine() const { return m_engine.get(); }
    VimselUpdateDriver* driver() const { return m_driver.get(); }

    // What the user driver writes.
    void setStatus(const UpdateStatus& status);
    void setWaiting(std::optional<QString> version, std::function<void()> installNow);
    const std::optional<Failure>& lastFailure() const { return m_lastFailure; }
    void setLastFailure(std::optional<Failure> failure);

    // The running marketing version ("dev" when the build has none).
    QString shortVersion() const;
    // The feed's host, shown as the place that is asked.
    QString feedHost() const;
    QDateTime now() const { return m_now(); }

    // "Remind me tomorrow": only the latest snooze is kept.
    void snoozeVersion(const QString& version, const QDateTime& until);
    std::optional<QDateTime> snoozedUntil(const QString& version) const;

private:
    void followCanCheck();

    UpdateBundle m_bundle;
    QString m_fallbackHost;
    Preferences* m_preferences;
    std::function<QDateTime()> m_now;
    std::unique_ptr<UpdateEngine> m_engine;
    std::unique_ptr<VimselUpdateDriver> m_driver;
    bool m_canCheck = false;
    UpdateStatus m_status;
    std::optional<QString> m_waitingVersion;
    std::function<void()> m_installNow;
    std::optional<Failure> m_lastFailure;
};

} // namespace vimsel
