#include "updates/VimselUpdateDriver.h"

#include "kit/Graphemes.h"
#include "kit/OffMainThread.h"
#include "store/DiagnosticLog.h"
#include "updates/AppUpdaterService.h"
#include "updates/NotesDecoding.h"
#include "updates/UpdateTexts.h"

#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace vimsel {

namespace {

using Kind = UpdateMoment::Kind;
using Stage = UpdateUserDriver::State::Stage;

constexpr int newestTextLimit = 280;

} // namespace

VimselUpdateDriver::VimselUpdateDriver(AppUpdaterService& updater, Services services, QObject* parent)
    : QObject(parent)
    , m_updater(updater)
    , m_services(std::move(services))
    , m_flow(updater.feedHost())
    , m_window(m_flow, *m_services.engine,
               UpdateWindowModel::Services{[&updater] { return updater.versionText(); },
                                           [&updater] { return updater.now(); },
                                           [&updater] { return updater.automaticDownloads(); },
                                           [&updater](bool on) { updater.setAutomaticDownloads(on); }})
{
    if (!m_services.clock)
        m_services.clock = &platform::Clock::system();
    if (!m_services.now)
        m_services.now = [] { return QDateTime::currentDateTimeUtc(); };
    if (!m_services.steadyNow)
        m_services.steadyNow = [clock = m_services.clock] { return clock->now(); };
    QPointer<VimselUpdateDriver> self(this);
    const auto hold = [self](void (VimselUpdateDriver::*handler)()) {
        return [self, handler] {
            if (self)
                (self.data()->*handler)();
        };
    };
    m_flow.onInstall = hold(&VimselUpdateDriver::install);
    m_flow.onSkip = [self] {
        if (self)
            self->answer(Choice::skip);
    };
    m_flow.onRemind = hold(&VimselUpdateDriver::remindTomorrow);
    m_flow.onCancelDownload = hold(&VimselUpdateDriver::cancelDownload);
    m_flow.onCancelCheck = hold(&VimselUpdateDriver::cancelCheck);
    m_flow.onTryAgain = [self] {
        if (self)
            self->checkAgain(false);
    };
    m_flow.onDownloadAgain = [self] {
        if (self)
            self->checkAgain(true);
    };
    m_flow.onOpenInfo = hold(&VimselUpdateDriver::openInfo);
    m_flow.onClose = hold(&VimselUpdateDriver::close);
    m_window.onClose = hold(&VimselUpdateDriver::windowClosed);
}

VimselUpdateDriver::~VimselUpdateDriver() = default;

void VimselUpdateDriver::later(std::function<void()> work)
{
    QTimer::singleShot(0, this, std::move(work));
}

UpdateRelease VimselUpdateDriver::makeRelease(const UpdateItem& item)
{
    UpdateRelease release;
    release.version = item.displayVersion;
    release.build = item.version;
    release.date = item.date;
    release.informationOnly = item.informationOnly;
    release.infoURL = item.infoURL;
    return release;
}

QCoro::Task<> VimselUpdateDriver::readNotes(std::function<ReleaseNotes()> read)
{
    const quint64 run = ++m_notesRead;
    QPointer<VimselUpdateDriver> self(this);
    // A thread of its own: a pool busy with slow work must not keep the
    // notes waiting. Named, not temporaries of the await: the compiler
    // mishandles those.
    std::function<std::optional<ReleaseNotes>(std::stop_token)> job = [read = std::move(read)](std::stop_token) {
        return std::optional(read());
    };
    QCoro::Task<std::optional<ReleaseNotes>> reading =
        offMainThreadWithin<std::optional<ReleaseNotes>>(notesBudget, std::nullopt, std::move(job));
    const std::optional<ReleaseNotes> notes = co_await std::move(reading);
    if (!self || self->m_notesRead != run || !self->m_release)
        co_return;
    UpdateRelease release = *self->m_release;
    if (notes) {
        release.notes = *notes;
    } else {
        diagnosticLog(QStringLiteral("updates: release notes didn't load: reading them took over %1 s")
                          .arg(notesBudget));
        release.notesFailed = true;
    }
    self->putRelease(release);
}

void VimselUpdateDriver::present(const UpdateMoment& moment, bool activate)
{
    m_flow.setMoment(moment);
    if (moment.inProgress() && m_putAway)
        return;
    if (!moment.inProgress())
        m_putAway = false;
    m_window.show(activate);
}

void VimselUpdateDriver::endCheck()
{
    m_checkStarted.reset();
    m_checkCancel = nullptr;
    if (m_updater.status().kind == UpdateStatus::Kind::checking)
        m_updater.setStatus(UpdateStatus::idle());
}

void VimselUpdateDriver::close()
{
    m_leave.reset();
    m_flow.setMoment(std::nullopt);
    m_window.close();
    const Action acknowledge = std::move(m_acknowledge);
    m_acknowledge = nullptr;
    if (acknowledge)
        acknowledge();
}

void VimselUpdateDriver::answer(Choice choice)
{
    Reply reply = m_foundReply ? std::move(m_foundReply) : std::move(m_readyReply);
    m_foundReply = nullptr;
    m_readyReply = nullptr;
    m_flow.setMoment(std::nullopt);
    m_window.close();
    if (reply)
        reply(choice);
    m_updater.setStatus(UpdateStatus::idle());
    if (choice == Choice::skip && m_release && m_updater.waitingVersion() == m_release->version)
        m_updater.setWaiting(std::nullopt, nullptr);
}

void VimselUpdateDriver::putRelease(const UpdateRelease& release)
{
    m_release = release;
    std::optional<UpdateMoment> moment = m_flow.moment();
    if (!moment || !moment->showsRelease())
        return;
    moment->release = release;
    m_flow.setMoment(moment);
    m_window.fitToContent();
}

void VimselUpdateDriver::showUserInitiatedUpdateCheck(Action cancel)
{
    m_checkCancel = std::move(cancel);
    m_updater.setStatus(UpdateStatus::checking());
    QPointer<VimselUpdateDriver> self(this);
    m_checkStarted = m_services.clock->after(checkingDelay, [self] {
        if (!self || !self->m_checkCancel)
            return;
        const auto& moment = self->m_flow.moment();
        if (!moment || moment->kind == Kind::checking)
            self->present(UpdateMoment::checking(), true);
    });
}

void VimselUpdateDriver::showUpdateFound(const UpdateItem& item, State state, Reply reply)
{
    endCheck();
    UpdateRelease release = makeRelease(item);
    const bool keepsNotes = m_release && m_release->version == release.version && m_release->notes;
    if (keepsNotes)
        release.notes = m_release->notes;
    m_release = release;
    // A read under way was for the release before.
    ++m_notesRead;
    if (!keepsNotes && !item.releaseNotesURL)
        readNotes([description = item.description] { return ReleaseNotes::read(description); });
    // The read may have ended already, its notes kept in the release: what
    // is shown is the release as it is now.
    release = *m_release;
    const bool downloaded = state.stage != Stage::notDownloaded;
    if (m_installWhenFound && !release.informationOnly) {
        m_installWhenFound = false;
        m_userChoseInstall = true;
        present(downloaded ? UpdateMoment::installing(release, std::nullopt)
                           : UpdateMoment::downloading(release, std::nullopt, std::nullopt),
                true);
        later([reply] { reply(Choice::install); });
        return;
    }
    if (!state.userInitiated) {
        const std::optional<QDateTime> snoozed = m_updater.snoozedUntil(release.version);
        if (snoozed && *snoozed > m_services.now()) {
            later([reply] { reply(Choice::dismiss); });
            return;
        }
    }
    m_foundReply = std::move(reply);
    m_userChoseInstall = false;
    m_updater.setStatus(UpdateStatus::found(release.version));
    present(UpdateMoment::found(release, downloaded), state.userInitiated);
}

void VimselUpdateDriver::showUpdateReleaseNotes(const QByteArray& data, const std::optional<QString>& encoding)
{
    if (!m_release)
        return;
    readNotes([data, encoding] { return ReleaseNotes::read(decodeNotes(data, encoding)); });
}

void VimselUpdateDriver::showUpdateReleaseNotesFailedToDownload(const UpdateError& error)
{
    diagnosticLog(QStringLiteral("updates: release notes didn't load: ") + error.description);
    if (!m_release)
        return;
    UpdateRelease release = *m_release;
    release.notesFailed = true;
    putRelease(release);
}

void VimselUpdateDriver::showUpdateNotFound(const UpdateError& error, Action acknowledgement)
{
    endCheck();
    m_installWhenFound = false;
    m_acknowledge = std::move(acknowledgement);
    if (error.noUpdateReason && *error.noUpdateReason >= 3 && *error.noUpdateReason <= 5) {
        QStringList parts;
        for (const QString& part : {error.description, error.recoverySuggestion}) {
            if (!part.isEmpty())
                parts << part;
        }
        m_updater.setStatus(UpdateStatus::idle());
        present(UpdateMoment::newestForThisComputer(Graphemes::left(parts.join(QLatin1Char(' ')), newestTextLimit)),
                true);
        return;
    }
    const QDateTime now = m_services.now();
    m_updater.setStatus(UpdateStatus::upToDate(now));
    m_updater.setLastFailure(std::nullopt);
    present(UpdateMoment::upToDate(now), true);
    QPointer<VimselUpdateDriver> self(this);
    m_leave = m_services.clock->after(upToDateLeaves, [self] {
        if (self && self->m_flow.moment() && self->m_flow.moment()->kind == Kind::upToDate)
            self->close();
    });
}

void VimselUpdateDriver::showUpdaterError(const UpdateError& error, Action acknowledgement)
{
    endCheck();
    m_installWhenFound = false;
    m_acknowledge = std::move(acknowledgement);
    diagnosticLog(QStringLiteral("updates: error %1: %2").arg(error.code).arg(error.description));
    m_updater.setStatus(UpdateStatus::idle());
    if (m_release && (m_userChoseInstall || m_foundReply || m_readyReply)) {
        present(UpdateMoment::installFailed(m_release, installFailureText(error.code, m_updater.shortVersion())), true);
    } else {
        const QString reason = checkFailureText(error.code, m_flow.host());
        m_updater.setLastFailure(AppUpdaterService::Failure{m_services.now(), reason});
        const QString next = m_updater.automaticChecks() ? QStringLiteral("Vimsel tries again on its own in an hour.")
                                                         : QStringLiteral("Try again in a moment.");
        present(UpdateMoment::checkFailed(reason + QLatin1Char(' ') + next), true);
    }
    m_foundReply = nullptr;
    m_readyReply = nullptr;
    m_userChoseInstall = false;
}

void VimselUpdateDriver::showDownloadInitiated(Action cancel)
{
    m_downloadCancel = std::move(cancel);
    m_expected = 0;
    m_received = 0;
    m_downloadStart = m_services.steadyNow();
    if (!m_release)
        return;
    m_updater.setStatus(UpdateStatus::downloading(m_release->version, std::nullopt));
    present(UpdateMoment::downloading(*m_release, std::nullopt, std::nullopt), false);
}

void VimselUpdateDriver::showDownloadDidReceiveExpectedContentLength(quint64 length)
{
    m_expected = length;
}

void VimselUpdateDriver::showDownloadDidReceiveData(quint64 length)
{
    m_received += length;
    if (!m_release)
        return;
    std::optional<double> fraction;
    if (m_expected != 0)
        fraction = std::min(double(m_received) / double(m_expected), 1.0);
    const double now = m_services.steadyNow();
    const bool last = fraction && *fraction == 1.0;
    if (now - m_lastShown <= progressInterval && !last)
        return;
    m_lastShown = now;
    const double elapsed = now - m_downloadStart;
    std::optional<QString> left;
    if (m_expected != 0 && fraction && *fraction > 0.02 && elapsed > 1 && m_received < m_expected) {
        const double speed = double(m_received) / elapsed;
        const QString text = timeLeftText(double(m_expected - m_received) / speed);
        if (!text.isEmpty())
            left = text;
    }
    m_updater.setStatus(UpdateStatus::downloading(m_release->version, fraction));
    present(UpdateMoment::downloading(*m_release, fraction, left), false);
}

void VimselUpdateDriver::showDownloadDidStartExtractingUpdate()
{
    m_downloadCancel = nullptr;
    if (!m_release)
        return;
    m_updater.setStatus(UpdateStatus::installing(m_release->version));
    if (m_userChoseInstall)
        present(UpdateMoment::installing(*m_release, std::nullopt), false);
}

void VimselUpdateDriver::showExtractionReceivedProgress(double fraction)
{
    if (!m_release || !m_userChoseInstall)
        return;
    const std::optional<double> shown = std::isnan(fraction) ? std::nullopt
                                                             : std::optional<double>(std::clamp(fraction, 0.0, 1.0));
    present(UpdateMoment::installing(*m_release, shown), false);
}

void VimselUpdateDriver::showReadyToInstallAndRelaunch(Reply reply)
{
    if (!m_release) {
        reply(Choice::dismiss);
        return;
    }
    if (m_userChoseInstall) {
        present(UpdateMoment::installing(*m_release, 1.0), false);
        reply(Choice::install);
        return;
    }
    m_readyReply = std::move(reply);
    m_updater.setStatus(UpdateStatus::found(m_release->version));
    present(UpdateMoment::found(*m_release, true), false);
}

void VimselUpdateDriver::showInstallingUpdate(Action)
{
    if (!m_release)
        return;
    m_updater.setStatus(UpdateStatus::installing(m_release->version));
    if (m_window.isVisible())
        present(UpdateMoment::installing(*m_release, 1.0), false);
}

void VimselUpdateDriver::showUpdateInstalledAndRelaunched(bool, Action acknowledgement)
{
    if (acknowledgement)
        acknowledgement();
    close();
}

void VimselUpdateDriver::showUpdateInFocus()
{
    if (m_flow.moment())
        m_window.show(true);
}

void VimselUpdateDriver::dismissUpdateInstallation()
{
    endCheck();
    m_foundReply = nullptr;
    m_readyReply = nullptr;
    m_downloadCancel = nullptr;
    m_checkCancel = nullptr;
    m_userChoseInstall = false;
    if (!m_acknowledge) {
        m_flow.setMoment(std::nullopt);
        m_window.close();
    }
    const UpdateStatus::Kind kind = m_updater.status().kind;
    if (kind != UpdateStatus::Kind::upToDate && kind != UpdateStatus::Kind::idle)
        m_updater.setStatus(UpdateStatus::idle());
}

bool VimselUpdateDriver::willInstallUpdateOnQuit(const UpdateItem& item, Action installNow)
{
    m_updater.setWaiting(item.displayVersion.left(32), std::move(installNow));
    return true;
}

void VimselUpdateDriver::didFinishUpdateCycle(CheckKind kind, const std::optional<UpdateError>& error)
{
    if (kind != CheckKind::scheduled)
        return;
    if (!error || error->code == UpdateError::noUpdate)
        m_updater.setLastFailure(std::nullopt);
    else
        m_updater.setLastFailure(AppUpdaterService::Failure{m_services.now(), checkFailureText(error->code, m_flow.host())});
}

void VimselUpdateDriver::install()
{
    if (!m_release)
        return;
    m_userChoseInstall = true;
    if (m_foundReply) {
        const Reply reply = std::move(m_foundReply);
        m_foundReply = nullptr;
        const auto& moment = m_flow.moment();
        if (moment && moment->kind == Kind::found) {
            present(moment->downloaded ? UpdateMoment::installing(*m_release, std::nullopt)
                                       : UpdateMoment::downloading(*m_release, std::nullopt, std::nullopt),
                    false);
        }
        reply(Choice::install);
    } else if (m_readyReply) {
        const Reply reply = std::move(m_readyReply);
        m_readyReply = nullptr;
        present(UpdateMoment::installing(*m_release, 1.0), false);
        reply(Choice::install);
    }
}

void VimselUpdateDriver::remindTomorrow()
{
    if (m_release)
        m_updater.snoozeVersion(m_release->version, m_services.now().addSecs(qint64(snoozeSeconds)));
    answer(Choice::dismiss);
}

void VimselUpdateDriver::cancelDownload()
{
    if (m_downloadCancel) {
        const Action cancel = m_downloadCancel;
        cancel();
    }
}

void VimselUpdateDriver::cancelCheck()
{
    const Action cancel = std::move(m_checkCancel);
    m_checkCancel = nullptr;
    if (cancel)
        cancel();
    close();
}

void VimselUpdateDriver::checkAgain(bool installWhenFound)
{
    close();
    m_installWhenFound = installWhenFound;
    QPointer<VimselUpdateDriver> self(this);
    m_checkAgain = m_services.clock->after(checkAgainDelay, [self] {
        if (self)
            self->m_updater.checkForUpdates();
    });
}

void VimselUpdateDriver::openInfo()
{
    if (m_release && m_release->infoURL
        && hookFilled(bool(m_services.openURL), "updates: vimsel update driver", "open url")) {
        const QString scheme = m_release->infoURL->scheme().toLower();
        if (scheme == QLatin1String("https") || scheme == QLatin1String("http"))
            m_services.openURL(*m_release->infoURL);
    }
    answer(Choice::dismiss);
}

void VimselUpdateDriver::windowClosed()
{
    const auto& moment = m_flow.moment();
    if (!moment) {
        close();
        return;
    }
    switch (moment->kind) {
    case Kind::downloading:
    case Kind::installing: m_putAway = true; return;
    case Kind::checking: {
        const Action cancel = std::move(m_checkCancel);
        m_checkCancel = nullptr;
        if (cancel)
            cancel();
        close();
        return;
    }
    case Kind::found: remindTomorrow(); return;
    default: close(); return;
    }
}

} // namespace vimsel
