#pragma once

#include "kit/TimeLimit.h"
#include "platform/FutureWait.h"

#include <QFuture>
#include <QPromise>
#include <QThreadPool>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <stop_token>
#include <thread>

namespace vimsel {

// Runs `job` on a thread of `pool`; the caller awaits it on its own thread.
template <typename T>
QCoro::Task<T> offMainThread(QThreadPool& pool, std::function<T()> job)
{
    auto promise = std::make_shared<QPromise<T>>();
    QFuture<T> future = promise->future();
    promise->start();
    pool.start([promise, job = std::move(job)] {
        promise->addResult(job());
        promise->finish();
    });
    co_return co_await platform::waitForFuture(future);
}

// Runs `job` on a thread of Qt's global pool.
template <typename T>
QCoro::Task<T> offMainThread(std::function<T()> job)
{
    return offMainThread<T>(*QThreadPool::globalInstance(), std::move(job));
}

namespace detail {

// `job` on a thread of its own, which nobody joins.
template <typename T>
QCoro::Task<T> onOwnThread(std::function<T(std::stop_token)> job, std::stop_token stop)
{
    auto promise = std::make_shared<QPromise<T>>();
    QFuture<T> future = promise->future();
    promise->start();
    std::thread([promise, job = std::move(job), stop] {
        promise->addResult(job(stop));
        promise->finish();
    }).detach();
    co_return co_await platform::waitForFuture(future);
}

} // namespace detail

// Runs `job` off the main thread for at most `seconds`: for work that may
// block for good (a read from a file system that stopped answering), so it
// runs on a thread of its own rather than holding a pool thread. When the
// time is up the caller gets `fallback` at once and the job is asked to
// stop through its token; a job that cannot stop is abandoned, and what it
// returns later is dropped. What the job uses must outlive it.
template <typename T>
QCoro::Task<T> offMainThreadWithin(double seconds, T fallback, std::function<T(std::stop_token)> job)
{
    auto work = [job = std::move(job)](std::stop_token stop) { return detail::onOwnThread<T>(job, stop); };
    try {
        co_return co_await raceTimeout(seconds, {}, std::move(work));
    } catch (const TimeoutError&) {
        co_return fallback;
    }
}

} // namespace vimsel
