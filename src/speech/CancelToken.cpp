/*
 * Keeps a flag and the handlers under one lock. cancel() takes the handlers out while locked and
 * runs them after unlocking, so a handler may call back into the token.
 */
#include "speech/CancelToken.h"

#include <map>
#include <mutex>

namespace vimsel {

struct CancelToken::State {
    std::mutex lock;
    bool cancelled = false;
    int nextId = 1;
    std::map<int, std::function<void()>> handlers;
};

CancelToken::CancelToken()
    : d(std::make_shared<State>())
{
}

void CancelToken::cancel()
{
    std::map<int, std::function<void()>> handlers;
    {
        std::lock_guard guard(d->lock);
        if (d->cancelled)
            return;
        d->cancelled = true;
        handlers.swap(d->handlers);
    }
    for (auto& [id, handler] : handlers)
        handler();
}

bool CancelToken::isCancelled() const
{
    std::lock_guard guard(d->lock);
    return d->cancelled;
}

int CancelToken::onCancel(std::function<void()> handler)
{
    std::unique_lock guard(d->lock);
    const int id = d->nextId++;
    if (d->cancelled) {
        // Unlocked first because the mutex is not recursive and the handler may use this token.
        guard.unlock();
        handler();
        return id;
    }
    d->handlers.emplace(id, std::move(handler));
    return id;
}

void CancelToken::removeHandler(int id)
{
    // Once cancel() has taken the handlers, removing one no longer keeps it from running.
    std::lock_guard guard(d->lock);
    d->handlers.erase(id);
}

} // namespace vimsel
