/*
 * Keeps watch handlers in a map under a mutex and, for an event, queues one call on the Qt main
 * thread that picks and runs the handlers of that kind.
 */
#include "platform/audio/AudioWatchList.h"

#include <QCoreApplication>

#include <vector>

namespace vimsel::platform {

int AudioWatchList::add(Watched what, std::function<void()> handler)
{
    std::lock_guard guard(m_lock);
    const int id = m_nextId++;
    m_watches.emplace(id, std::make_pair(what, std::move(handler)));
    return id;
}

void AudioWatchList::remove(int id)
{
    std::lock_guard guard(m_lock);
    m_watches.erase(id);
}

void AudioWatchList::deliver(Watched what)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    QMetaObject::invokeMethod(
        app,
        [this, what] {
            // Handlers are copied under the lock and called after it is released, so one may
            // itself call add() or remove() without a deadlock on the non-recursive mutex.
            std::vector<std::function<void()>> handlers;
            {
                std::lock_guard guard(m_lock);
                for (const auto& [id, watch] : m_watches) {
                    if (watch.first == what)
                        handlers.push_back(watch.second);
                }
            }
            for (auto& handler : handlers)
                handler();
        },
        Qt::QueuedConnection);
}

int AudioWatchList::size() const
{
    std::lock_guard guard(m_lock);
    return int(m_watches.size());
}

} // namespace vimsel::platform
