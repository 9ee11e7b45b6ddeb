#include "updates/UpdateEngine.h"

#include "kit/Latch.h"
#include "kit/OffMainThread.h"
#include "kit/SignalWait.h"
#include "store/DiagnosticLog.h"
#include "store/Preferences.h"
#include "updates/ArchiveDownload.h"
#include "updates/MinisignSignature.h"
#include "updates/ReleaseArchive.h"
#include "updates/UpdateFeed.h"
#include "updates/UpdateRelaunch.h"

#include <QCoreApplication>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

#include <sys/stat.h>

namespace vimsel {

namespace {

using Choice = UpdateUserDriver::Choice;

constexpr int feedTimeoutMs = 30000;
// prepare()'s answer for a download the user cancelled.
constexpr int cancelledCode = -1;

const QString lastCheckKey = QStringLiteral("updateLastCheck");
const QString skippedKey = QStringLiteral("updateSkippedVersion");
const QString automaticChecksKey = QStringLiteral("updateAutomaticChecks");
const QString automaticDownloadsKey = QStringLiteral("updateAutomaticDownloads");

// Opens `latch` from the event loop, so that the engine never goes on
// inside a driver's call.
void openSoon(const std::shared_ptr<Latch>& latch)
{
    QMetaObject::invokeMethod(latch.get(), [latch] { latch->open(); }, Qt::QueuedConnection);
}

// Waits for one answer of the driver; `show` hands it the reply.
QCoro::Task<Choice> answerOf(std::function<void(UpdateUserDriver::Reply)> show)
{
    auto latch = std::make_shared<Latch>();
    auto answer = std::make_shared<std::optional<Choice>>();
    show([latch, answer](Choice choice) {
        if (*answer)
            return;
        *answer = choice;
        openSoon(latch);
    });
    co_await latch->wait();
    co_return answer->value_or(Choice::dismiss);
}

// Waits until the driver acknowledges what `show` put up.
QCoro::Task<> acknowledged(std::function<void(UpdateUserDriver::Action)> show)
{
    auto latch = std::make_shared<Latch>();
    show([latch] { openSoon(latch); });
    co_await latch->wait();
}

void allowSafeRedirects(QNetworkReply* reply)
{
    QObject::connect(reply, &QNetworkReply::redirected, reply, [reply](const QUrl& target) {
        if (UpdateFeed::allowedURL(target))
            Q_EMIT reply->redirectAllowed();
        else
            reply->abort();
    });
}

UpdateError errorOf(int code, const QString& description)
{
    return UpdateError{code, description, {}, {}};
}

// Results built outside the coroutines: GCC 12 destroys the temporaries of
// a braced initializer inside a coroutine twice.
template <typename Result> Result failedWith(const UpdateError& error)
{
    Result result;
    result.error = error;
    return result;
}

} // namespace

std::unique_ptr<UpdateEngine> UpdateEngine::make(const UpdateBundle& bundle, Services services, QString* whyNot)
{
    const auto fail = [whyNot](const QString& reason) {
        if (whyNot)
            *whyNot = reason;
        return nullptr;
    };
    if (!services.network)
        return fail(QStringLiteral("no network"));
    if (bundle.feed.isEmpty())
        return fail(QStringLiteral("this build has no update feed"));
    if (!UpdateFeed::allowedURL(bundle.feed))
        return fail(QStringLiteral("the update feed isn't an https address"));
    const std::optional<MinisignKey> key = MinisignKey::parse(bundle.publicKey);
    if (!key)
        return fail(QStringLiteral("this build has no update key"));
    QString reason;
    std::optional<ReleaseFolder> folder = ReleaseFolder::of(bundle.executable, &reason);
    if (!folder)
        return fail(reason);
    return std::unique_ptr<UpdateEngine>(new UpdateEngine(bundle, std::move(*folder), *key, std::move(services)));
}

UpdateEngine::UpdateEngine(UpdateBundle bundle, ReleaseFolder folder, MinisignKey key, Services services)
    : m_bundle(std::move(bundle))
    , m_folder(std::move(folder))
    , m_key(std::move(key))
    , m_services(std::move(services))
{
    if (!m_services.clock)
        m_services.clock = &platform::Clock::system();
    if (!m_services.now)
        m_services.now = [] { return QDateTime::currentDateTimeUtc(); };
    if (!m_services.preferences)
        m_services.preferences = &Preferences::shared();
    if (!m_services.launch)
        m_services.launch = &UpdateRelaunch::launch;
}

UpdateEngine::~UpdateEngine()
{
    ++m_run;
    if (m_preparing)
        ReleaseFolder::removeTree(m_preparing->staging);
}

QDateTime UpdateEngine::now() const
{
    return m_services.now();
}

bool UpdateEngine::start(QString* error)
{
    if (m_started) {
        if (error)
            *error = QStringLiteral("it was started already");
        return false;
    }
    m_started = true;
    if (const int removed = m_folder.removeLeftovers(); removed > 0)
        diagnosticLog(QStringLiteral("updates: removed %1 folder(s) an earlier update left").arg(removed));
    if (automaticallyChecksForUpdates()) {
        double wait = firstCheckDelay;
        if (const std::optional<QDateTime> last = lastUpdateCheckDate())
            wait = std::max(wait, m_interval - double(last->secsTo(now())));
        scheduleNext(wait);
    }
    Q_EMIT canCheckChanged();
    return true;
}

void UpdateEngine::scheduleNext(double seconds)
{
    QPointer<UpdateEngine> self(this);
    m_schedule = m_services.clock->after(seconds, [self] {
        if (self)
            self->checkInBackground();
    });
}

void UpdateEngine::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    Q_EMIT canCheckChanged();
}

void UpdateEngine::checkForUpdates()
{
    if (canCheckForUpdates())
        cycle(Kind::userInitiated);
}

void UpdateEngine::checkInBackground()
{
    if (!canCheckForUpdates()) {
        scheduleNext(m_interval);
        return;
    }
    cycle(Kind::scheduled);
}

std::optional<QDateTime> UpdateEngine::lastUpdateCheckDate() const
{
    bool ok = false;
    const double seconds = m_services.preferences->value(lastCheckKey).toDouble(&ok);
    if (!ok || !std::isfinite(seconds) || seconds <= 0 || seconds > 1e11)
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(qint64(seconds * 1000), Qt::UTC);
}

bool UpdateEngine::automaticallyChecksForUpdates() const
{
    return m_services.preferences->boolValue(automaticChecksKey, true);
}

void UpdateEngine::setAutomaticallyChecksForUpdates(bool on)
{
    m_services.preferences->setBool(automaticChecksKey, on);
    if (!on)
        m_schedule.reset();
    else if (m_started && !m_schedule)
        scheduleNext(m_interval);
}

bool UpdateEngine::automaticallyDownloadsUpdates() const
{
    return m_services.preferences->boolValue(automaticDownloadsKey);
}

void UpdateEngine::setAutomaticallyDownloadsUpdates(bool on)
{
    m_services.preferences->setBool(automaticDownloadsKey, on);
}

void UpdateEngine::finish(Kind kind, const std::optional<UpdateError>& error)
{
    ++m_run;
    setBusy(false);
    if (automaticallyChecksForUpdates())
        scheduleNext(m_interval);
    if (m_driver) {
        m_driver->dismissUpdateInstallation();
        m_driver->didFinishUpdateCycle(kind, error);
    }
}

QCoro::Task<> UpdateEngine::cycle(Kind kind)
{
    QPointer<UpdateEngine> self(this);
    const int run = ++m_run;
    const bool user = kind == Kind::userInitiated;
    m_checkCancelled = false;
    m_schedule.reset();
    setBusy(true);
    if (user && m_driver) {
        m_driver->showUserInitiatedUpdateCheck([self, run] {
            if (!self || self->m_run != run)
                return;
            self->m_checkCancelled = true;
            if (self->m_feedReply)
                self->m_feedReply->abort();
        });
    }

    // A release that waits for the quit is offered again as it stands.
    if (m_waiting) {
        if (!user || !m_driver) {
            finish(kind, std::nullopt);
            co_return;
        }
        const UpdateItem item = m_waiting->item;
        const UpdateUserDriver::State state{UpdateUserDriver::State::Stage::downloaded, true};
        auto asked = answerOf([this, item, state](UpdateUserDriver::Reply reply) {
            m_driver->showUpdateFound(item, state, std::move(reply));
        });
        const Choice choice = co_await std::move(asked);
        if (!current(self, run))
            co_return;
        if (choice == Choice::install && m_waiting) {
            auto readiness = answerOf([this](UpdateUserDriver::Reply reply) {
                m_driver->showReadyToInstallAndRelaunch(std::move(reply));
            });
            const Choice ready = co_await std::move(readiness);
            if (!current(self, run))
                co_return;
            if (ready == Choice::install && m_waiting) {
                auto installed = install(*m_waiting, run);
                co_await std::move(installed);
                co_return;
            }
        }
        finish(kind, std::nullopt);
        co_return;
    }

    FeedResult feed = co_await fetchFeed(run);
    if (!current(self, run))
        co_return;
    m_services.preferences->setValue(lastCheckKey, double(now().toMSecsSinceEpoch()) / 1000.0);
    if (feed.cancelled) {
        finish(kind, std::nullopt);
        co_return;
    }
    if (!feed.error && !user && feed.item->version == m_services.preferences->stringValue(skippedKey))
        feed.error = errorOf(UpdateError::noUpdate, QStringLiteral("the newest release was skipped"));
    if (feed.error) {
        // A shown error is logged by the driver.
        if (feed.error->code != UpdateError::noUpdate && (!user || !m_driver))
            diagnosticLog(QStringLiteral("updates: error %1: %2").arg(feed.error->code).arg(feed.error->description));
        if (user && m_driver) {
            const UpdateError error = *feed.error;
            auto shown = acknowledged([this, error](UpdateUserDriver::Action ack) {
                if (error.code == UpdateError::noUpdate)
                    m_driver->showUpdateNotFound(error, std::move(ack));
                else
                    m_driver->showUpdaterError(error, std::move(ack));
            });
            co_await std::move(shown);
            if (!current(self, run))
                co_return;
        }
        finish(kind, feed.error);
        co_return;
    }
    const UpdateItem item = *feed.item;

    if (!user && !item.informationOnly && automaticallyDownloadsUpdates()) {
        auto prepared = prepare(item, false, run);
        const std::optional<UpdateError> error = co_await std::move(prepared);
        if (!current(self, run))
            co_return;
        if (!error && m_preparing) {
            const Staged staged = *m_preparing;
            m_preparing.reset();
            offerAtQuit(staged);
        }
        finish(kind, error);
        co_return;
    }

    if (!m_driver) {
        finish(kind, std::nullopt);
        co_return;
    }
    const UpdateUserDriver::State state{UpdateUserDriver::State::Stage::notDownloaded, user};
    // The reply is asked for first, so that notes arriving later find the release.
    auto choiceTask = answerOf([this, item, state](UpdateUserDriver::Reply reply) {
        m_driver->showUpdateFound(item, state, std::move(reply));
    });
    if (item.releaseNotesURL)
        fetchNotes(*item.releaseNotesURL, run);
    const Choice choice = co_await std::move(choiceTask);
    if (!current(self, run))
        co_return;
    if (choice == Choice::skip)
        m_services.preferences->setString(skippedKey, item.version);
    if (choice != Choice::install || item.informationOnly) {
        finish(kind, std::nullopt);
        co_return;
    }

    auto prepared = prepare(item, true, run);
    const std::optional<UpdateError> error = co_await std::move(prepared);
    if (!current(self, run))
        co_return;
    if (error && error->code == cancelledCode) {
        finish(kind, std::nullopt);
        co_return;
    }
    if (error) {
        const UpdateError failure = *error;
        auto shown = acknowledged([this, failure](UpdateUserDriver::Action ack) {
            m_driver->showUpdaterError(failure, std::move(ack));
        });
        co_await std::move(shown);
        if (current(self, run))
            finish(kind, failure);
        co_return;
    }
    const Staged staged = *m_preparing;
    m_preparing.reset();
    auto readiness = answerOf([this](UpdateUserDriver::Reply reply) {
        m_driver->showReadyToInstallAndRelaunch(std::move(reply));
    });
    const Choice ready = co_await std::move(readiness);
    if (!current(self, run)) {
        ReleaseFolder::removeTree(staged.staging);
        co_return;
    }
    if (ready == Choice::install) {
        auto installed = install(staged, run);
        co_await std::move(installed);
        co_return;
    }
    offerAtQuit(staged);
    finish(kind, std::nullopt);
}

QCoro::Task<UpdateEngine::FeedResult> UpdateEngine::fetchFeed(int run)
{
    QPointer<UpdateEngine> self(this);
    QNetworkRequest request(m_bundle.feed);
    request.setTransferTimeout(feedTimeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    QNetworkReply* reply = m_services.network->get().get(request);
    m_feedReply = reply;
    allowSafeRedirects(reply);
    auto body = std::make_shared<QByteArray>();
    auto tooLarge = std::make_shared<bool>(false);
    connect(reply, &QNetworkReply::readyRead, reply, [reply, body, tooLarge] {
        *body += reply->readAll();
        if (body->size() > UpdateFeed::maxBytes) {
            *tooLarge = true;
            reply->abort();
        }
    });
    if (!reply->isFinished() && !co_await waitForSignal(reply, &QNetworkReply::finished))
        co_return cancelledFeed();
    reply->deleteLater();
    if (!current(self, run))
        co_return cancelledFeed();
    if (m_checkCancelled)
        co_return cancelledFeed();
    *body += reply->readAll();
    const QString host = m_bundle.feed.host();
    if (*tooLarge || body->size() > UpdateFeed::maxBytes)
        co_return failedWith<FeedResult>(errorOf(UpdateError::badFeed, QStringLiteral("the feed is over 1 MiB")));
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError || status != 200) {
        const QString why = reply->error() != QNetworkReply::NoError ? reply->errorString()
                                                                      : QStringLiteral("HTTP %1").arg(status);
        co_return failedWith<FeedResult>(errorOf(UpdateError::feedUnreachable, host + QStringLiteral(": ") + why));
    }
    const std::optional<QList<UpdateItem>> items = UpdateFeed::parse(*body);
    if (!items)
        co_return failedWith<FeedResult>(errorOf(UpdateError::badFeed, QStringLiteral("the feed isn't a feed")));
    co_return feedChoice(UpdateFeed::choose(*items, m_bundle.build, m_bundle.platform));
}

QCoro::Task<> UpdateEngine::fetchNotes(QUrl url, int run)
{
    QPointer<UpdateEngine> self(this);
    QNetworkRequest request(url);
    request.setTransferTimeout(feedTimeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    QNetworkReply* reply = m_services.network->get().get(request);
    allowSafeRedirects(reply);
    auto body = std::make_shared<QByteArray>();
    connect(reply, &QNetworkReply::readyRead, reply, [reply, body] {
        *body += reply->read(std::max<qint64>(0, maxNotesBytes - body->size()));
        if (body->size() >= maxNotesBytes)
            reply->abort();
    });
    if (!reply->isFinished() && !co_await waitForSignal(reply, &QNetworkReply::finished))
        co_return;
    reply->deleteLater();
    if (!current(self, run) || !m_driver)
        co_return;
    *body += reply->read(std::max<qint64>(0, maxNotesBytes - body->size()));
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const bool cut = body->size() >= maxNotesBytes;
    if (!cut && (reply->error() != QNetworkReply::NoError || status != 200)) {
        const QString why = reply->error() != QNetworkReply::NoError ? reply->errorString()
                                                                      : QStringLiteral("HTTP %1").arg(status);
        m_driver->showUpdateReleaseNotesFailedToDownload(errorOf(UpdateError::feedUnreachable, why));
        co_return;
    }
    std::optional<QString> encoding;
    const QString type = reply->header(QNetworkRequest::ContentTypeHeader).toString();
    const qsizetype charset = type.indexOf(QStringLiteral("charset="), 0, Qt::CaseInsensitive);
    if (charset >= 0)
        encoding = type.mid(charset + 8).section(QLatin1Char(';'), 0, 0).remove(QLatin1Char('"')).trimmed();
    m_driver->showUpdateReleaseNotes(*body, encoding);
}

QCoro::Task<ReleaseArchive::Result> UpdateEngine::unpackAside(const QString& archive, const QString& tree,
                                                             std::function<void(double)> progress)
{
    return offMainThread<ReleaseArchive::Result>([archive, tree, progress] {
        return ReleaseArchive::unpack(archive, tree, ReleaseArchive::Limits(), progress);
    });
}

UpdateEngine::FeedResult UpdateEngine::cancelledFeed()
{
    FeedResult result;
    result.cancelled = true;
    return result;
}

UpdateEngine::FeedResult UpdateEngine::feedChoice(const std::variant<UpdateItem, UpdateError>& choice)
{
    FeedResult result;
    if (const auto* none = std::get_if<UpdateError>(&choice))
        result.error = *none;
    else
        result.item = std::get<UpdateItem>(choice);
    return result;
}

UpdateEngine::Staged UpdateEngine::stagedIn(const UpdateItem& item, const QString& staging)
{
    Staged staged;
    staged.item = item;
    staged.staging = staging;
    staged.tree = staging + QStringLiteral("/tree");
    return staged;
}

bool UpdateEngine::holdsRelease(const QString& tree, const UpdateItem& item) const
{
    const ReleaseFolder::Release expected{item.displayVersion, item.version, m_bundle.platform};
    return ReleaseFolder::readTree(tree) == expected;
}

std::optional<UpdateError> UpdateEngine::checkSignature(const UpdateItem& item) const
{
    const auto fail = [](const QString& why) { return errorOf(UpdateError::badSignature, why); };
    if (item.signature.trimmed().isEmpty())
        return fail(QStringLiteral("the release has no signature"));
    const std::optional<MinisignSignature> signature = MinisignSignature::parse(item.signature);
    if (!signature)
        return fail(QStringLiteral("the signature is not a prehashed minisign signature"));
    if (signature->keyId != m_key.id)
        return fail(QStringLiteral("the release was signed with another key"));
    const QString expected = QStringLiteral("vimsel %1 %2 %3").arg(item.displayVersion, item.version, m_bundle.platform);
    if (signature->trustedComment != expected)
        return fail(QStringLiteral("the signature names another release: ") + signature->trustedComment.left(120));
    return std::nullopt;
}

QCoro::Task<std::optional<UpdateError>> UpdateEngine::prepare(UpdateItem item, bool shown, int run)
{
    QPointer<UpdateEngine> self(this);
    if (std::optional<UpdateError> error = checkSignature(item))
        co_return error;
    if (item.length > maxArchiveBytes)
        co_return errorOf(UpdateError::badArchive, QStringLiteral("the archive is over 1 GiB"));
    const std::optional<QString> staging = m_folder.makeStaging();
    if (!staging) {
        const int why = errno;
        const bool refused = why == EACCES || why == EPERM || why == EROFS;
        co_return errorOf(refused ? UpdateError::folderNotReplaceable : UpdateError::installFailed,
                          QStringLiteral("can't make a folder beside %1: %2")
                              .arg(m_folder.root(), QString::fromLocal8Bit(std::strerror(why))));
    }
    m_preparing = stagedIn(item, *staging);
    const auto failed = [this](const UpdateError& error) {
        if (m_preparing) {
            ReleaseFolder::removeTree(m_preparing->staging);
            m_preparing.reset();
        }
        return error;
    };

    auto* download = new ArchiveDownload(m_services.network->get(), this);
    m_download = download;
    if (shown && m_driver) {
        QPointer<ArchiveDownload> weak(download);
        m_driver->showDownloadInitiated([weak] {
            if (weak)
                weak->cancel();
        });
        m_driver->showDownloadDidReceiveExpectedContentLength(quint64(item.length));
        connect(download, &ArchiveDownload::received, this, [this, run](quint64 bytes) {
            if (m_run == run && m_driver)
                m_driver->showDownloadDidReceiveData(bytes);
        });
    }
    const QString archive = *staging + QStringLiteral("/download");
    download->start(item.archiveURL, item.length, archive);
    if (!download->isFinished() && !co_await waitForSignal(download, &ArchiveDownload::finished))
        co_return std::nullopt;
    if (!self)
        co_return std::nullopt;
    const ArchiveDownload::Result result = download->result();
    download->deleteLater();
    if (m_run != run)
        co_return failed(errorOf(cancelledCode, {}));
    if (result.cancelled)
        co_return failed(errorOf(cancelledCode, QStringLiteral("cancelled")));
    if (result.error)
        co_return failed(*result.error);
    const MinisignSignature signature = *MinisignSignature::parse(item.signature);
    if (!signature.verify(m_key, result.hash))
        co_return failed(errorOf(UpdateError::badSignature, QStringLiteral("the signature doesn't match the download")));

    // Signed: only now is the archive opened.
    if (shown && m_driver)
        m_driver->showDownloadDidStartExtractingUpdate();
    const QString tree = m_preparing->tree;
    if (::mkdir(QFile::encodeName(tree).constData(), 0700) != 0)
        co_return failed(errorOf(UpdateError::installFailed, QStringLiteral("can't make the staging folder")));
    auto shownShare = std::make_shared<std::atomic<int>>(-1);
    const auto progress = [self, run, shown, shownShare](double share) {
        const int percent = int(share * 100);
        if (!shown || shownShare->exchange(percent) == percent)
            return;
        QMetaObject::invokeMethod(self.data(), [self, run, share] {
            if (self && self->m_run == run && self->m_driver)
                self->m_driver->showExtractionReceivedProgress(share);
        }, Qt::QueuedConnection);
    };
    auto unpacking = unpackAside(archive, tree, progress);
    const ReleaseArchive::Result unpacked = co_await std::move(unpacking);
    if (!self)
        co_return std::nullopt;
    if (m_run != run)
        co_return failed(errorOf(cancelledCode, {}));
    if (!unpacked.ok)
        co_return failed(errorOf(UpdateError::badArchive, unpacked.reason));
    if (!holdsRelease(tree, item))
        co_return failed(errorOf(UpdateError::badArchive, QStringLiteral("the archive holds no matching release")));
    QFile::remove(archive);
    co_return std::nullopt;
}

std::optional<UpdateError> UpdateEngine::swapAndRelaunch(const Staged& staged)
{
    switch (m_folder.exchange(staged.tree)) {
    case ReleaseFolder::Swap::refused:
        return errorOf(UpdateError::folderNotReplaceable,
                       QStringLiteral("the file system doesn't exchange ") + m_folder.root());
    case ReleaseFolder::Swap::failed:
        return errorOf(UpdateError::installFailed, QString::fromLocal8Bit(std::strerror(errno)));
    case ReleaseFolder::Swap::done:
        break;
    }
    if (!m_services.launch(m_folder.executable(), UpdateRelaunch::arguments(QCoreApplication::applicationPid()))) {
        m_folder.exchange(staged.tree);
        return errorOf(UpdateError::installFailed, QStringLiteral("the new program didn't start"));
    }
    return std::nullopt;
}

QCoro::Task<> UpdateEngine::install(Staged staged, int run)
{
    QPointer<UpdateEngine> self(this);
    if (m_driver)
        m_driver->showInstallingUpdate([] {});
    const std::optional<UpdateError> error = swapAndRelaunch(staged);
    if (m_waiting && m_waiting->staging == staged.staging)
        m_waiting.reset();
    if (error) {
        if (!m_driver)
            diagnosticLog(QStringLiteral("updates: error %1: %2").arg(error->code).arg(error->description));
        ReleaseFolder::removeTree(staged.staging);
        if (m_driver) {
            const UpdateError failure = *error;
            auto shown = acknowledged([this, failure](UpdateUserDriver::Action ack) {
                m_driver->showUpdaterError(failure, std::move(ack));
            });
            co_await std::move(shown);
        }
        if (current(self, run))
            finish(Kind::userInitiated, error);
        co_return;
    }
    diagnosticLog(QStringLiteral("updates: installed %1 (%2), relaunching").arg(staged.item.displayVersion,
                                                                                staged.item.version));
    if (m_driver)
        m_driver->showUpdateInstalledAndRelaunched(true, [] {});
    if (hookFilled(bool(m_services.quit), "updates: update engine", "quit"))
        QTimer::singleShot(0, this, [quit = m_services.quit] { quit(); });
}

void UpdateEngine::offerAtQuit(Staged staged)
{
    if (m_waiting && m_waiting->staging != staged.staging)
        ReleaseFolder::removeTree(m_waiting->staging);
    m_waiting = staged;
    if (!m_driver)
        return;
    QPointer<UpdateEngine> self(this);
    m_driver->willInstallUpdateOnQuit(staged.item, [self] {
        if (!self || !self->m_waiting || self->m_busy)
            return;
        const int run = ++self->m_run;
        self->setBusy(true);
        self->install(*self->m_waiting, run);
    });
}

void UpdateEngine::installAtQuit()
{
    if (!m_waiting)
        return;
    const Staged staged = *m_waiting;
    m_waiting.reset();
    if (m_folder.exchange(staged.tree) == ReleaseFolder::Swap::done)
        diagnosticLog(QStringLiteral("updates: %1 (%2) is in place for the next start")
                          .arg(staged.item.displayVersion, staged.item.version));
    else
        diagnosticLog(QStringLiteral("updates: couldn't put %1 in place at quit").arg(staged.item.displayVersion));
}

} // namespace vimsel
