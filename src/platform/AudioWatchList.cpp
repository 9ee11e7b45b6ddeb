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
            const std::shared_ptr<State> state = weak.lock();
            if (!state)
                return;
            std::vector<std::function<void()>> handlers;
            {
                std::lock_guard guard(state->lock);
                for (const auto& [id, watch] : state->watches) {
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
    std::lock_guard guard(m_state->lock);
    return int(m_state->watches.size());
}

} // namespace vimsel::platform
