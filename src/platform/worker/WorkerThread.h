#pragma once

#include "platform/FutureWait.h"


#include <QCoroTask>
#include <QObject>
#include <QPromise>
#include <QThread>

#include <functional>
#include <memory>

namespace vimsel::platform {

// One named thread that runs jobs in order; the caller awaits each job's
// value on its own thread.
class WorkerThread {
public:
    explicit WorkerThread(const QString& name)
    {
        m_thread.setObjectName(name);
        m_context.moveToThread(&m_thread);
        m_thread.start();
    }
    ~WorkerThread() { stop(); }
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    template <typename T>
    QCoro::Task<T> run(std::function<T()> job)
    {
        auto promise = std::make_shared<QPromise<T>>();
        QFuture<T> future = promise->future();
        promise->start();
        QMetaObject::invokeMethod(&m_context, [promise, job = std::move(job)] {
            promise->addResult(job());
            promise->finish();
        });
        co_return co_await waitForFuture(future);
    }

    // Runs the job in its turn; nobody waits for it.
    void post(std::function<void()> job) { QMetaObject::invokeMethod(&m_context, std::move(job)); }

    // Runs the jobs already asked for, then ends the thread. An owner calls
    // it before it lets go of what those jobs use; later jobs never run.
    void stop()
    {
        if (m_thread.isFinished())
            return;
        QMetaObject::invokeMethod(&m_context, [this] { m_thread.quit(); });
        m_thread.wait();
    }

private:
    QThread m_thread;
    QObject m_context;
};

} // namespace vimsel::platform
