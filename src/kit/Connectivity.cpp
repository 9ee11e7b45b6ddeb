#include "kit/Connectivity.h"

#include "kit/SerialQueue.h"
#include "platform/NetworkPathMonitor.h"

namespace vimsel {

namespace {

std::mutex g_sharedMutex;
Connectivity::State* g_shared = nullptr;

// Stands in until the application installs the system's monitor: a path the
// system cannot tell about, which counts as online.
class UntoldPathMonitor final : public platform::NetworkPathMonitor {
public:
    platform::NetworkPath currentPath() override { return {}; }
    void setUpdateHandler(UpdateHandler) override {}
    void start() override {}
};

} // namespace

bool Connectivity::isUsable(const platform::NetworkPath& path)
{
    using Status = platform::NetworkPath::Status;
    if (path.status == Status::Unknown)
        return true;
    if (path.status != Status::Satisfied)
        return false;
    if (!path.supportsDNS)
        return false;
    if (!path.supportsIPv4 && !path.supportsIPv6)
        return false;
    return path.hasGateway;
}

bool Connectivity::isOnline()
{
    State& state = State::shared();
    state.start();
    return state.online();
}

bool Connectivity::install(std::unique_ptr<platform::NetworkPathMonitor> monitor)
{
    std::lock_guard lock(g_sharedMutex);
    if (g_shared || !monitor)
        return false;
    // Kept for the life of the process: never deleted, so no shutdown order.
    g_shared = new State(std::move(monitor));
    return true;
}

Connectivity::State& Connectivity::State::shared()
{
    std::lock_guard lock(g_sharedMutex);
    if (!g_shared)
        g_shared = new State(std::make_unique<UntoldPathMonitor>());
    return *g_shared;
}

Connectivity::State::State(std::unique_ptr<platform::NetworkPathMonitor> monitor)
    : m_flags(std::make_shared<Flags>())
    , m_monitor(std::move(monitor))
    , m_queue(std::make_unique<SerialQueue>(queueLabel))
{
}

Connectivity::State::~State()
{
    // No update may reach the queue once it is gone.
    m_monitor.reset();
    m_queue.reset();
}

void Connectivity::State::start()
{
    std::lock_guard lock(m_flags->lock);
    if (m_flags->started)
        return;
    m_flags->started = true;
    m_flags->online = isUsable(m_monitor->currentPath());

    std::weak_ptr<Flags> weak = m_flags;
    SerialQueue* queue = m_queue.get();
    m_monitor->setUpdateHandler([weak, queue](const platform::NetworkPath& path) {
        queue->async([weak, path] {
            const std::shared_ptr<Flags> flags = weak.lock();
            if (!flags)
                return;
            const bool usable = isUsable(path);
            std::lock_guard updateLock(flags->lock);
            flags->online = usable;
        });
    });
    m_monitor->start();
}

bool Connectivity::State::online() const
{
    std::lock_guard lock(m_flags->lock);
    return m_flags->online;
}

void Connectivity::State::waitForUpdates()
{
    m_queue->waitUntilIdle();
}

} // namespace vimsel
