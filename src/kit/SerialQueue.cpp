/*
 * Runs jobs one by one on a worker thread that sleeps on m_wake between them. m_mutex guards the
 * job list and both flags, and m_idle tells waiters that the list is empty and the last job has
 * returned. Process-lifetime queues are also listed globally, so that a Qt post routine can drain
 * them when the application object is destroyed.
 */
#include "kit/SerialQueue.h"

#include <QCoreApplication>

#include <pthread.h>

#include <algorithm>
#include <vector>

namespace vimsel {

namespace {

struct ProcessQueues {
    std::mutex mutex;
    std::vector<SerialQueue*> queues;
};

ProcessQueues& processQueues()
{
    // Never destroyed: read at the application's teardown, whatever the
    // order of the statics' destruction.
    static auto& queues = *new ProcessQueues;
    return queues;
}

void drainProcessQueues()
{
    // Copied so that the list's lock is free during the waits: a job may itself construct a
    // process queue, which takes that lock.
    std::vector<SerialQueue*> queues;
    {
        std::lock_guard lock(processQueues().mutex);
        queues = processQueues().queues;
    }
    for (SerialQueue* queue : queues)
        queue->waitUntilIdle();
}

} // namespace

SerialQueue::SerialQueue(std::string label, Lifetime lifetime)
    : m_label(std::move(label))
    , m_lifetime(lifetime)
{
    if (m_lifetime != Lifetime::process)
        return;
    std::lock_guard lock(processQueues().mutex);
    // One routine serves the whole list, so only a queue that finds it empty registers it.
    if (processQueues().queues.empty())
        qAddPostRoutine(drainProcessQueues);
    processQueues().queues.push_back(this);
}

SerialQueue::~SerialQueue()
{
    if (m_lifetime == Lifetime::process) {
        std::lock_guard lock(processQueues().mutex);
        std::erase(processQueues().queues, this);
    }
    {
        std::lock_guard lock(m_mutex);
        // Set under the mutex, or the worker could miss the wake-up between testing its condition
        // and going to sleep.
        m_stopping = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void SerialQueue::async(std::function<void()> job)
{
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(job));
        // The thread stays joinable until the destructor joins it, so it is started only once. Its
        // run() waits for the mutex held here.
        if (!m_thread.joinable()) {
            m_thread = std::thread([this] { run(); });
            // Thread names are limited to 15 bytes.
            pthread_setname_np(m_thread.native_handle(), m_label.substr(0, 15).c_str());
        }
    }
    m_wake.notify_one();
}

void SerialQueue::waitUntilIdle()
{
    std::unique_lock lock(m_mutex);
    // An empty list is not enough, as the running job has already left it. A job must not wait on
    // its own queue: m_busy stays set until it returns.
    m_idle.wait(lock, [this] { return m_jobs.empty() && !m_busy; });
}

void SerialQueue::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
        if (m_jobs.empty()) // stopping, nothing left to run
            return;
        auto job = std::move(m_jobs.front());
        m_jobs.pop_front();
        m_busy = true;
        // Unlocked while the job runs, so that others, and the job itself, can call async().
        lock.unlock();
        job();
        lock.lock();
        m_busy = false;
        if (m_jobs.empty())
            m_idle.notify_all();
    }
}

} // namespace vimsel
