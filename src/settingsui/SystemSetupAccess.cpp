/*
 * Finds out what the desktop lets the program do and keeps the answers in m_reading, so that the
 * getters over it return without waiting. refresh() queues its callback and starts a read, or has
 * another follow the one under way. read() looks on a pool thread, asks for the speech model,
 * stores the result and runs the callbacks only if something differs. watch() hands out tokens
 * that share one desktop watch. The coroutines check a QPointer after each co_await, because the
 * object may be gone by then.
 */
#include "settingsui/SystemSetupAccess.h"

#include "kit/OffMainThread.h"
#include "platform/AccessibilityTree.h"
#include "platform/AudioDeviceService.h"
#include "platform/Calendar.h"
#include "platform/InputAccess.h"
#include "platform/KeychainService.h"
#include "store/DiagnosticLog.h"
#include "store/UserFolders.h"

#include <QFile>
#include <QPointer>

#include <dirent.h>

#include <cerrno>
#include <utility>

namespace vimsel {

namespace {

QString folder(const char* key, const char* fallback)
{
    return UserFolders::folder(QString::fromLatin1(key), QString::fromLatin1(fallback));
}

// The default output has a monitor source to record meeting audio from.
bool outputMonitored(platform::AudioDeviceService& devices)
{
    const std::optional<platform::AudioDeviceService::Output> output = devices.defaultOutput();
    if (!output)
        return false;
    const QList<platform::AudioDeviceService::Device> sources = devices.sources();
    // Both the flag and the name must fit: for an output named "speakers", only a monitor source
    // named "speakers.monitor" counts.
    return std::any_of(sources.begin(), sources.end(), [&output](const platform::AudioDeviceService::Device& source) {
        return source.isMonitor && source.name == output->device.name + QStringLiteral(".monitor");
    });
}

} // namespace

SystemSetupAccess::SystemSetupAccess(Sources sources, QObject* parent)
    : QObject(parent)
    , m_sources(std::move(sources))
{
}

bool SystemSetupAccess::keysAndTyping()
{
    // Asked anew on each call and not part of Reading, so this answer needs no refresh().
    return m_sources.input && m_sources.input->canListen() && m_sources.input->canPost();
}

SetupAccess::FolderReach SystemSetupAccess::reach(const QStringList& folders)
{
    // The result only gets worse: a missing folder is noted and the loop goes on, because a later
    // refused one outranks it. Missing then listable gives missing; missing then refused gives
    // refused.
    FolderReach found = FolderReach::listable;
    for (const QString& path : folders) {
        DIR* listing = path.isEmpty() ? nullptr : ::opendir(QFile::encodeName(path).constData());
        if (listing) {
            ::closedir(listing);
            continue;
        }
        // The empty path is tested first because opendir() was not called for it, so errno would
        // say nothing about it. ENOENT and ENOTDIR mean there is no such folder; another error,
        // such as EACCES, counts as refused.
        if (!path.isEmpty() && errno != ENOENT && errno != ENOTDIR)
            return FolderReach::refused;
        found = FolderReach::missing;
    }
    return found;
}

void SystemSetupAccess::refresh(std::function<void()> changed)
{
    // An empty callback still asks for a read but is not queued, so read() can call what it finds
    // in the lists unchecked.
    if (changed)
        m_waiting << std::move(changed);
    if (m_busy) {
        m_readAgain = true;
        return;
    }
    startRead();
}

void SystemSetupAccess::startRead()
{
    m_busy = true;
    m_answering = std::exchange(m_waiting, {});
    read();
}

std::unique_ptr<QObject> SystemSetupAccess::watch(std::function<void()> noticed)
{
    if (!hookFilled(bool(m_sources.watchDesktop), "settingsui: system setup access", "watch desktop"))
        return nullptr;
    auto token = std::make_unique<QObject>();
    m_watchers.append({token.get(), std::move(noticed)});
    // One watch of the desktop for every page that follows it.
    if (!m_desktop)
        m_desktop = m_sources.watchDesktop([this] { this->noticed(); });
    // Queued, so a watcher that drops its token inside its own notice does not destroy m_desktop
    // while that is still calling noticed().
    connect(token.get(), &QObject::destroyed, this, [this] {
        m_watchers.removeIf([](const Watcher& each) { return !each.token; });
        if (m_watchers.isEmpty())
            m_desktop.reset();
    }, Qt::QueuedConnection);
    return token;
}

void SystemSetupAccess::noticed()
{
    // A copy, because a callback may call watch() and change the list; the token check skips
    // watchers that an earlier callback ended.
    const QList<Watcher> watchers = m_watchers;
    for (const Watcher& watcher : watchers) {
        if (watcher.token && watcher.noticed)
            watcher.noticed();
    }
}

QCoro::Task<> SystemSetupAccess::read()
{
    QPointer<SystemSetupAccess> self(this);
    const Sources sources = m_sources;
    QCoro::Task<Reading> looking = offMainThread<Reading>(m_pool, [sources] {
        Reading found;
        found.microphone = sources.microphone && sources.microphone();
        found.bus = sources.tree && sources.tree->isEnabled();
        found.folders = reach({folder("XDG_DESKTOP_DIR", "Desktop"), folder("XDG_DOCUMENTS_DIR", "Documents"),
                                  folder("XDG_DOWNLOAD_DIR", "Downloads")});
        found.pictures = reach({folder("XDG_PICTURES_DIR", "Pictures")});
        found.calendars = sources.calendar && sources.calendar->canRead();
        found.screenAndAudio = sources.x11 && sources.x11() && sources.devices && outputMonitored(*sources.devices);
        if (sources.keychain) {
            // No answer leaves keyringUnlocked empty, which is distinct from false for a locked
            // keyring.
            if (const std::optional<bool> locked = sources.keychain->isLocked())
                found.keyringUnlocked = !*locked;
        }
        return found;
    });
    Reading reading = co_await std::move(looking);
    if (!self)
        co_return;
    if (sources.speechModel) {
        QCoro::Task<bool> model = sources.speechModel();
        reading.speechModel = co_await std::move(model);
        if (!self)
            co_return;
    }
    const bool differs = reading != m_reading;
    m_reading = reading;
    // m_waiting is copied and not emptied, so its callers are told now and again by the following
    // read if that finds a change. The local list also stays intact when a callback calls
    // refresh().
    const QList<std::function<void()>> told = std::exchange(m_answering, {}) + m_waiting;
    if (differs) {
        for (const std::function<void()>& changed : told) {
            changed();
            if (!self)
                co_return;
        }
    }
    // Cleared only after the callbacks, so a refresh() from one of them sets m_readAgain and does
    // not start a second read inside this one.
    m_busy = false;
    if (std::exchange(m_readAgain, false))
        startRead();
}

void SystemSetupAccess::enableAccessibility(std::function<void()> done)
{
    switchOn(std::move(done));
}

QCoro::Task<> SystemSetupAccess::switchOn(std::function<void()> done)
{
    QPointer<SystemSetupAccess> self(this);
    platform::AccessibilityTree* tree = m_sources.tree;
    // The bus's launcher may take a few of the tree's short calls to answer
    // the first time.
    QCoro::Task<bool> switching = offMainThread<bool>(m_pool, [tree] {
        // Stops at the first success, after ten tries at most; without a tree the loop does not
        // run.
        for (int attempt = 0; tree && attempt < 10; ++attempt) {
            if (tree->setEnabled(true))
                return true;
        }
        return false;
    });
    co_await std::move(switching);
    if (!self)
        co_return;
    // Only starts the read, so done() may run while the getters still give the old answers.
    refresh({});
    if (done)
        done();
}

void SystemSetupAccess::unlockKeyring(std::function<void(bool)> done)
{
    unlock(std::move(done));
}

QCoro::Task<> SystemSetupAccess::unlock(std::function<void(bool)> done)
{
    QPointer<SystemSetupAccess> self(this);
    platform::KeychainService* keychain = m_sources.keychain;
    // Not run on m_pool, whose destructor waits for its tasks, so an unlock still waiting for its
    // answer does not hold that up.
    QCoro::Task<bool> unlocking = offMainThread<bool>([keychain] { return keychain && keychain->unlock(); });
    const bool unlocked = co_await std::move(unlocking);
    if (!self)
        co_return;
    if (done)
        done(unlocked);
}

} // namespace vimsel
