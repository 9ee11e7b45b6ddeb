/*
 * Keeps handlers in a map guarded by a mutex and runs them from the main thread's event loop.
 * add() and remove() change the map at once, while deliver() only posts a lambda, which gathers
 * the matching ids and then calls their handlers in the order they were added. Without an
 * application object a delivery is dropped.
 */
#include "platform/AudioWatchList.h"

#include <QCoreApplication>

#include <vector>

namespace vimsel::platform {

int AudioWatchList::add(Watched what, std::function<void()> handler)
{
    std::lock_guard guard(m_state->lock);
    const int id = m_state->nextId++;
    m_state->watches.emplace(id, std::make_pair(what, std::move(handler)));
    return id;
}

void AudioWatchList::remove(int id)
{
    std::lock_guard guard(m_state->lock);
    m_state->watches.erase(id);
}

void AudioWatchList::deliver(Watched what)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    QMetaObject::invokeMethod(
        app,
        [weak = std::weak_ptr<State>(m_state), what] {
            // Holding the state for the whole run keeps the mutex alive even if a handler destroys
            // the list.
            const std::shared_ptr<State> state = weak.lock();
            if (!state)
                return;
            std::vector<int> ids;
            {
                std::lock_guard guard(state->lock);
                for (const auto& [id, watch] : state->watches) {
                    if (watch.first == what)
                        ids.push_back(id);
                }
            }
            // A handler may remove a later watch, and end its owner: each
            // is looked up again just before it runs.
            for (const int id : ids) {
                // Copied so that the call happens after the lock is released: std::mutex is not
                // recursive, and a handler calling add() or remove() would deadlock.
                std::function<void()> handler;
                {
                    std::lock_guard guard(state->lock);
                    const auto watch = state->watches.find(id);
                    if (watch == state->watches.end())
                        continue;
                    handler = watch->second.second;
                }
                handler();
            }
        },
        Qt::QueuedConnection);
}

int AudioWatchList::size() const
{
    std::lock_guard guard(m_state->lock);
    return int(m_state->watches.size());
}

} // namespace vimsel::platform
