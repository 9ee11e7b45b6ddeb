#pragma once

#include "platform/Clock.h"
#include "updates/UpdateFlow.h"
#include "updates/UpdateUserDriver.h"
#include "updates/UpdateWindowController.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class QQmlEngine;

namespace vimsel {

class AppUpdaterService;

// The update engine's user driver: turns each of its steps into a moment of
// the update window and into the updater's status, and the window's buttons
// back into the engine's replies. Main thread.
class VimselUpdateDriver final : public QObject, public UpdateUserDriver {
    Q_OBJECT

public:
    struct Services {
        QQmlEngine* engine = nullptr;
        platform::Clock* clock = nullptr; // delays; the system clock when none
        std::function<QDateTime()> now;   // the wall clock
        std::function<double()> steadyNow; // seconds, for download speed; the clock's when none
        std::function<void(const QUrl&)> openURL;
    };

    static constexpr double checkingDelay = 0.8;
    static constexpr double upToDateLeaves = 6;
    static constexpr double checkAgainDelay = 0.5;
    static constexpr double snoozeSeconds = 86400;
    static constexpr double progressInterval = 0.25;
    // Reading notes takes milliseconds; past this they count as not loaded.
    static constexpr double notesBudget = 10;

    VimselUpdateDriver(AppUpdaterService& updater, Services services, QObject* parent = nullptr);
    ~VimselUpdateDriver() override;

    UpdateFlow& flow() { return m_flow; }
    UpdateWindowController& window() { return m_window; }

    // UpdateUserDriver
    void showUserInitiatedUpdateCheck(Action cancel) override;
    void showUpdateFound(const UpdateItem& item, State state, Reply reply) override;
    void showUpdateReleaseNotes(const QByteArray& data, const std::optional<QString>& encoding) override;
    void showUpdateReleaseNotesFailedToDownload(const UpdateError& error) override;
    void showUpdateNotFound(const UpdateError& error, Action acknowledgement) override;
    void showUpdaterError(const UpdateError& error, Action acknowledgement) override;
    void showDownloadInitiated(Action cancel) override;
    void showDownloadDidReceiveExpectedContentLength(quint64 length) override;
    void showDownloadDidReceiveData(quint64 length) override;
    void showDownloadDidStartExtractingUpdate() override;
    void showExtractionReceivedProgress(double fraction) override;
    void showReadyToInstallAndRelaunch(Reply reply) override;
    void showInstallingUpdate(Action retryTerminatingApplication) override;
    void showUpdateInstalledAndRelaunched(bool relaunched, Action acknowledgement) override;
    void showUpdateInFocus() override;
    void dismissUpdateInstallation() override;
    bool willInstallUpdateOnQuit(const UpdateItem& item, Action installNow) override;
    void didFinishUpdateCycle(CheckKind kind, const std::optional<UpdateError>& error) override;

    // The window's actions.
    void install();
    void remindTomorrow();
    void cancelDownload();
    void cancelCheck();
    void checkAgain(bool installWhenFound);
    void openInfo();
    void close();
    void windowClosed();

private:
    void present(const UpdateMoment& moment, bool activate);
    void endCheck();
    void answer(Choice choice);
    void putRelease(const UpdateRelease& release);
    void later(std::function<void()> work);
    static UpdateRelease makeRelease(const UpdateItem& item);
    // Reads the release's notes on a worker: they may be long or crafted.
    // Only the newest read lands, and only in the release it was for.
    QCoro::Task<> readNotes(std::function<ReleaseNotes()> read);

    AppUpdaterService& m_updater;
    Services m_services;
    UpdateFlow m_flow;
    UpdateWindowController m_window;
    std::optional<UpdateRelease> m_release;
    Reply m_foundReply;
    Reply m_readyReply;
    Action m_checkCancel;
    Action m_downloadCancel;
    Action m_acknowledge;
    bool m_userChoseInstall = false;
    bool m_installWhenFound = false;
    std::unique_ptr<platform::Clock::Timer> m_checkStarted;
    std::unique_ptr<platform::Clock::Timer> m_leave;
    std::unique_ptr<platform::Clock::Timer> m_checkAgain;
    quint64 m_expected = 0;
    quint64 m_received = 0;
    double m_downloadStart = 0;
    double m_lastShown = -1e300;
    bool m_putAway = false;
    quint64 m_notesRead = 0;
};

} // namespace vimsel
