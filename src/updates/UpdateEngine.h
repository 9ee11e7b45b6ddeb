#pragma once

#include "platform/Clock.h"
#include "store/NetworkOnDemand.h"
#include "updates/MinisignKey.h"
#include "updates/ReleaseArchive.h"
#include "updates/ReleaseFolder.h"
#include "updates/UpdateBundle.h"
#include "updates/UpdateError.h"
#include "updates/UpdateItem.h"
#include "updates/UpdateUserDriver.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <variant>

class QNetworkReply;

namespace vimsel {

class ArchiveDownload;
class Preferences;

// Keeps a release folder current: reads the signed feed on a schedule and on
// request, downloads a release while hashing it, checks its minisign
// signature and trusted comment, unpacks it beside the folder and swaps it
// in with one atomic exchange, then starts the new program. It reports each
// step to its user driver in order. Nothing downloaded is read, unpacked or
// run before its signature passes, and a failure before the swap leaves the
// running tree as it was and removes what was staged. Main thread.
class UpdateEngine : public QObject {
    Q_OBJECT

public:
    struct Services {
        NetworkOnDemand* network = nullptr;
        platform::Clock* clock = nullptr; // the schedule; the system clock when none
        std::function<QDateTime()> now;   // the wall clock; the system's when none
        Preferences* preferences = nullptr;
        // Starts the new program; UpdateRelaunch::launch when none.
        std::function<bool(const QString& program, const QStringList& arguments)> launch;
        // Ends this program once the new one runs.
        std::function<void()> quit;
    };

    static constexpr double defaultInterval = 3600;
    // The first scheduled check of a launch waits at least this long.
    static constexpr double firstCheckDelay = 30;
    static constexpr qint64 maxArchiveBytes = qint64(1) << 30;
    static constexpr qint64 maxNotesBytes = 1000000;

    // None when this program can't update itself: no feed or key in the
    // build, or not run from a release folder; `whyNot` says which.
    static std::unique_ptr<UpdateEngine> make(const UpdateBundle& bundle, Services services,
                                              QString* whyNot = nullptr);
    ~UpdateEngine() override;

    void setUserDriver(UpdateUserDriver* driver) { m_driver = driver; }
    const UpdateBundle& bundle() const { return m_bundle; }
    const ReleaseFolder& folder() const { return m_folder; }

    void setScheduledCheckInterval(double seconds) { m_interval = seconds; }
    // Starts the schedule and removes what earlier updates left; false (with
    // `error`) when it was started already.
    bool start(QString* error = nullptr);
    bool started() const { return m_started; }
    // Whether a check can start now (started and no cycle running).
    bool canCheckForUpdates() const { return m_started && !m_busy; }
    void checkForUpdates();
    // A scheduled check now, as the schedule makes it.
    void checkInBackground();

    std::optional<QDateTime> lastUpdateCheckDate() const;
    bool automaticallyChecksForUpdates() const;
    void setAutomaticallyChecksForUpdates(bool on);
    bool automaticallyDownloadsUpdates() const;
    void setAutomaticallyDownloadsUpdates(bool on);

    // A verified release waits to be swapped in at quit.
    bool hasWaitingUpdate() const { return m_waiting.has_value(); }
    // At quit: swaps the waiting release in, nothing more.
    void installAtQuit();

Q_SIGNALS:
    void canCheckChanged();

private:
    struct Staged {
        UpdateItem item;
        QString staging; // the sibling folder
        QString tree;    // the unpacked release inside it
    };
    struct FeedResult {
        std::optional<UpdateItem> item;
        std::optional<UpdateError> error;
        bool cancelled = false;
    };
    using Kind = UpdateUserDriver::CheckKind;

    UpdateEngine(UpdateBundle bundle, ReleaseFolder folder, MinisignKey key, Services services);

    QCoro::Task<> cycle(Kind kind);
    QCoro::Task<FeedResult> fetchFeed(int run);
    QCoro::Task<> fetchNotes(QUrl url, int run);
    // Downloads, verifies and unpacks; reports 8–12 when `shown`.
    QCoro::Task<std::optional<UpdateError>> prepare(UpdateItem item, bool shown, int run);
    QCoro::Task<> install(Staged staged, int run);
    // Not coroutines: GCC 12 destroys temporaries held across a suspension
    // twice, so what a co_await needs is made before it.
    static QCoro::Task<ReleaseArchive::Result> unpackAside(const QString& archive, const QString& tree,
                                                           std::function<void(double)> progress);
    static FeedResult cancelledFeed();
    static FeedResult feedChoice(const std::variant<UpdateItem, UpdateError>& choice);
    static Staged stagedIn(const UpdateItem& item, const QString& staging);
    bool holdsRelease(const QString& tree, const UpdateItem& item) const;
    std::optional<UpdateError> checkSignature(const UpdateItem& item) const;
    std::optional<UpdateError> swapAndRelaunch(const Staged& staged);
    void offerAtQuit(Staged staged);
    void finish(Kind kind, const std::optional<UpdateError>& error);
    void setBusy(bool busy);
    void scheduleNext(double seconds);
    QDateTime now() const;
    bool current(const QPointer<UpdateEngine>& self, int run) const { return self && m_run == run; }

    UpdateBundle m_bundle;
    ReleaseFolder m_folder;
    MinisignKey m_key;
    Services m_services;
    UpdateUserDriver* m_driver = nullptr;
    double m_interval = defaultInterval;
    bool m_started = false;
    bool m_busy = false;
    int m_run = 0;
    bool m_checkCancelled = false;
    QPointer<QNetworkReply> m_feedReply;
    QPointer<ArchiveDownload> m_download;
    std::optional<Staged> m_preparing;
    std::optional<Staged> m_waiting;
    std::unique_ptr<platform::Clock::Timer> m_schedule;
};

} // namespace vimsel
