#pragma once

#include <QCoroFuture>
#include <QFuture>
#include <QPromise>
#include <QThreadPool>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>

namespace vimsel {

// Runs `job` on a pool thread; the caller awaits it on its own thread.
template <typename T>
QCoro::Task<T> offMainThread(std::function<T()> job)
{
    auto promise = std::make_shared<QPromise<T>>();
    QFuture<T> future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, job = std::move(job)] {
        promise->addResult(job());
        promise->finish();
    });
    co_return co_await future;
}

} // namespace vimsel
