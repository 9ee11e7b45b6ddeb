#pragma once

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>

#include <coroutine>
#include <type_traits>

namespace vimsel::platform {

// Awaits the end of `future`, which must outlive the wait (a local of the
// awaiting coroutine). The coroutine always goes on later, from the event
// loop of the thread that awaits, also when the future has finished
// already: never inside the call that started the work, whose caller may
// be part-way through a change, and never on the thread that finished it.
// A future that was cancelled gives its result as QFuture does (a stored
// exception is thrown again).
template <typename T>
class FutureWait {
public:
    explicit FutureWait(QFuture<T>& future) : m_future(&future) {}

    bool await_ready() const noexcept { return false; }

    void await_suspend(std::coroutine_handle<> awaiting)
    {
        auto* watcher = new QFutureWatcher<T>();
        QObject::connect(watcher, &QFutureWatcherBase::finished, watcher, [watcher, awaiting] {
            watcher->deleteLater();
            awaiting.resume();
        });
        // The watcher posts its end to this thread also for a future that
        // has finished.
        watcher->setFuture(*m_future);
    }

    T await_resume()
    {
        if constexpr (std::is_void_v<T>)
            m_future->waitForFinished();
        else
            return m_future->result();
    }

private:
    QFuture<T>* m_future;
};

template <typename T>
FutureWait<T> waitForFuture(QFuture<T>& future)
{
    return FutureWait<T>(future);
}

} // namespace vimsel::platform
