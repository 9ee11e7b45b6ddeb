#pragma once

#include "updates/UpdateError.h"
#include "updates/UpdateItem.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

namespace vimsel {

// What the update engine shows to the user and asks of them, in the order
// it happens. The engine calls every step on the main thread; the replies
// and acknowledgements may be called later, once.
class UpdateUserDriver {
public:
    enum class Choice { install, skip, dismiss };
    enum class CheckKind { userInitiated, scheduled, informationOnly };
    struct State {
        enum class Stage { notDownloaded, downloaded, installing };
        Stage stage = Stage::notDownloaded;
        bool userInitiated = false;
    };
    using Reply = std::function<void(Choice)>;
    using Action = std::function<void()>;

    virtual ~UpdateUserDriver() = default;

    // 2: a user-initiated check began.
    virtual void showUserInitiatedUpdateCheck(Action cancel) = 0;
    // 3: a release was found.
    virtual void showUpdateFound(const UpdateItem& item, State state, Reply reply) = 0;
    // 4, 5: the release notes of a separate notes address arrived, or didn't.
    virtual void showUpdateReleaseNotes(const QByteArray& data, const std::optional<QString>& encoding) = 0;
    virtual void showUpdateReleaseNotesFailedToDownload(const UpdateError& error) = 0;
    // 6: a user-initiated check found nothing to install.
    virtual void showUpdateNotFound(const UpdateError& error, Action acknowledgement) = 0;
    // 7: a user-initiated check or an install failed.
    virtual void showUpdaterError(const UpdateError& error, Action acknowledgement) = 0;
    // 8–10: the download began, its expected length, and each piece.
    virtual void showDownloadInitiated(Action cancel) = 0;
    virtual void showDownloadDidReceiveExpectedContentLength(quint64 length) = 0;
    virtual void showDownloadDidReceiveData(quint64 length) = 0;
    // 11, 12: the verified download is being unpacked.
    virtual void showDownloadDidStartExtractingUpdate() = 0;
    virtual void showExtractionReceivedProgress(double fraction) = 0;
    // 13: the release is ready to install and relaunch.
    virtual void showReadyToInstallAndRelaunch(Reply reply) = 0;
    // 14: the swap runs.
    virtual void showInstallingUpdate(Action retryTerminatingApplication) = 0;
    // 15: the new program was started; this one quits next.
    virtual void showUpdateInstalledAndRelaunched(bool relaunched, Action acknowledgement) = 0;
    // 16: the update should come to the front.
    virtual void showUpdateInFocus() = 0;
    // 17: the update cycle ended.
    virtual void dismissUpdateInstallation() = 0;
    // 18: a downloaded release installs when the program quits, or at once
    // through `installNow`; true when the driver takes charge of it.
    virtual bool willInstallUpdateOnQuit(const UpdateItem& item, Action installNow) = 0;
    // 19: a check and what followed it are over.
    virtual void didFinishUpdateCycle(CheckKind kind, const std::optional<UpdateError>& error) = 0;
};

} // namespace vimsel
