/*
 * Works out the current network path from the routing tables, the resolver file and the system's
 * reachability, and reports it to a handler when it differs from the last one. A worker thread
 * rereads the files after each change that NetworkChangeWatch reports, while reachability arrives
 * through Qt on the application thread; both end in deliverIfChanged(). Core holds the state they
 * share under its mutex. The handler runs with that mutex held, on either thread, so it must not
 * call back into the monitor.
 */
#include "platform/connectivity/LinuxNetworkPathMonitor.h"

#include "platform/connectivity/NetworkChangeWatch.h"
#include "platform/connectivity/RouteSnapshot.h"

#include <QCoreApplication>
#include <QFile>
#include <QNetworkInformation>
#include <QThread>

#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include <pthread.h>

namespace vimsel::platform {

namespace {

constexpr qint64 maxTableBytes = 1024 * 1024;

std::optional<QByteArray> readSmallFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Files under /proc report no size: read until the end, with a cap.
    QByteArray content;
    // The cap is tested before each read, so the content may pass it by less than one chunk.
    while (content.size() < maxTableBytes) {
        const QByteArray chunk = file.read(64 * 1024);
        if (chunk.isEmpty())
            break;
        content += chunk;
    }
    return content;
}

} // namespace

struct LinuxNetworkPathMonitor::Core {
    explicit Core(Sources s)
        : sources(std::move(s))
    {
    }

    RouteSnapshot readRoutes() const
    {
        return RouteSnapshot::parse(readSmallFile(sources.ipv4Routes),
                                    readSmallFile(sources.ipv6Routes),
                                    readSmallFile(sources.resolvConf));
    }

    // Callers hold `mutex`.
    void deliverIfChanged()
    {
        const NetworkPath path = routes.path(reachability);
        if (last && *last == path)
            return;
        last = path;
        if (handler)
            handler(path);
    }

    void setReachability(QNetworkInformation::Reachability value)
    {
        std::lock_guard lock(mutex);
        reachability = value;
        deliverIfChanged();
    }

    // On the worker: a first read (for a change between currentPath() and
    // start()), then one after each change the watch reports.
    void watch()
    {
        do {
            // Read before locking, so that file access does not hold up callers waiting for the
            // mutex.
            const RouteSnapshot fresh = readRoutes();
            std::lock_guard lock(mutex);
            routes = fresh;
            deliverIfChanged();
        } while (changes->wait());
    }

    const Sources sources;
    std::mutex mutex;
    std::unique_ptr<NetworkChangeWatch> changes;
    bool started = false;
    UpdateHandler handler;
    RouteSnapshot routes;
    QNetworkInformation::Reachability reachability = QNetworkInformation::Reachability::Unknown;
    std::optional<NetworkPath> last;
    std::thread thread;
};

LinuxNetworkPathMonitor::LinuxNetworkPathMonitor()
    : LinuxNetworkPathMonitor(Sources{})
{
}

LinuxNetworkPathMonitor::LinuxNetworkPathMonitor(Sources sources)
    : m_core(std::make_shared<Core>(std::move(sources)))
{
}

LinuxNetworkPathMonitor::~LinuxNetworkPathMonitor()
{
    {
        // Once this lock is released no further update reaches the handler, even from a
        // reachability callback that still holds the Core.
        std::lock_guard lock(m_core->mutex);
        m_core->handler = nullptr;
    }
    // The worker blocks without a timeout, so it must be woken before the join. The pointer is
    // null when start() never ran.
    if (m_core->changes)
        m_core->changes->wake();
    if (m_core->thread.joinable())
        m_core->thread.join();
}

NetworkPath LinuxNetworkPathMonitor::currentPath()
{
    const RouteSnapshot fresh = m_core->readRoutes();
    std::lock_guard lock(m_core->mutex);
    m_core->routes = fresh;
    // Counts as delivered: the worker's first read stays silent if it finds the same path.
    m_core->last = m_core->routes.path(m_core->reachability);
    return *m_core->last;
}

void LinuxNetworkPathMonitor::setUpdateHandler(UpdateHandler handler)
{
    std::lock_guard lock(m_core->mutex);
    m_core->handler = std::move(handler);
}

void LinuxNetworkPathMonitor::start()
{
    {
        std::lock_guard lock(m_core->mutex);
        if (m_core->started)
            return;
        m_core->started = true;
        const Sources& sources = m_core->sources;
        // Made before the thread, so that a change during the worker's first read is already being
        // watched for.
        m_core->changes = std::make_unique<NetworkChangeWatch>(
            QStringList{sources.ipv4Routes, sources.ipv6Routes, sources.resolvConf});
        // A plain pointer is enough, as the destructor joins this thread before it lets go of
        // m_core.
        m_core->thread = std::thread([core = m_core.get()] { core->watch(); });
        pthread_setname_np(m_core->thread.native_handle(), "network watch");
    }

    QCoreApplication* app = QCoreApplication::instance();
    // Reachability then stays Unknown, and the route tables alone decide the status.
    if (!m_core->sources.systemReachability || !app)
        return;
    // QNetworkInformation lives on the application thread.
    std::weak_ptr<Core> weak = m_core;
    // May run after the monitor is gone, as may the callback it connects, hence the weak pointer.
    auto load = [weak] {
        using Info = QNetworkInformation;
        if (!Info::instance() && !Info::loadDefaultBackend())
            Info::loadBackendByFeatures(Info::Feature::Reachability);
        Info* info = Info::instance();
        if (!info || !info->supports(Info::Feature::Reachability))
            return;
        // Connected before the present value is read below, so that no change falls between the
        // two.
        QObject::connect(info, &Info::reachabilityChanged, info, [weak](Info::Reachability value) {
            if (auto core = weak.lock())
                core->setReachability(value);
        });
        if (auto core = weak.lock())
            core->setReachability(info->reachability());
    };
    if (QThread::currentThread() == app->thread())
        load();
    else
        QMetaObject::invokeMethod(app, load, Qt::QueuedConnection);
}

} // namespace vimsel::platform
