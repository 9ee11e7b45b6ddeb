#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace vimsel {

// One worker thread that runs submitted jobs in submission order; the
// thread starts with the first job.
class SerialQueue {
public:
    enum class Lifetime {
        // Destroyed with its owner, which runs what is left.
        owned,
        // Held in a static: the jobs left when the application object is
        // destroyed run then, before the statics they use are (a static
        // first made by a job is made after the queue, and so destroyed
        // before it).
        process,
    };

    explicit SerialQueue(std::string label, Lifetime lifetime = Lifetime::owned);
    ~SerialQueue();
    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    const std::string& label() const { return m_label; }

    void async(std::function<void()> job);
    // Blocks until every job submitted before the call has run.
    void waitUntilIdle();

private:
    void run();

    std::string m_label;
    Lifetime m_lifetime;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<std::function<void()>> m_jobs;
    bool m_busy = false;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace vimsel
